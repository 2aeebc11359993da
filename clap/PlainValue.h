// How a CLAP host sees each parameter of the description: stepped ones in whole steps numbered
// as they show (Tempo 30..250, Delay 1..32, a choice 0..count-1), the rest as the effect's own
// 0..1 value. Any thread: arithmetic only.
#pragma once

#include <cmath>
#include <cstdint>

#include "Normalised.h"
#include "ParameterDescription.h"

namespace ondrel::clap {

inline double minPlain(const ParameterDescription& parameter) {
    return parameter.isStepped() ? double(parameter.firstStep) : 0.0;
}

inline double maxPlain(const ParameterDescription& parameter) {
    return parameter.isStepped() ? double(parameter.firstStep + parameter.stepCount - 1) : 1.0;
}

// A host's value, clamped into the range (NaN reads as the lowest); a stepped one is truncated,
// as CLAP says, and given the value the description places well inside that step.
inline float normalisedFor(const ParameterDescription& parameter, double plain) {
    const double lowest = minPlain(parameter);
    const double clamped = plain > lowest ? std::fmin(plain, maxPlain(parameter)) : lowest;
    if (!parameter.isStepped()) return float(clamped);
    return parameter.stepValue(int32_t(clamped - lowest));
}

inline double plainFor(const ParameterDescription& parameter, float normalised) {
    if (!parameter.isStepped()) return double(clampNormalised(normalised));
    return double(parameter.firstStep + parameter.stepOf(normalised));
}

inline double defaultPlain(const ParameterDescription& parameter) {
    return plainFor(parameter, parameter.defaultValue);
}

}  // namespace ondrel::clap
