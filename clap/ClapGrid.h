// How a CLAP host sees each parameter's value, the one place of this format's grid: a stepped
// parameter in whole steps numbered as they show (Tempo 30..250, Delay 1..32, a choice
// 0..count-1), every other one as the effect's own 0..1. Any thread: arithmetic only.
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

// A host's value clamped into the range; a stepped one is truncated, as CLAP says, and given the
// value the description places well inside that step. False for a value that is not finite,
// which the parameter never takes.
inline bool effectValue(const ParameterDescription& parameter, double plain, float& value) {
    if (!std::isfinite(plain)) return false;
    const double clamped = std::fmin(std::fmax(plain, minPlain(parameter)), maxPlain(parameter));
    value = parameter.isStepped() ? parameter.stepValue(int32_t(clamped - minPlain(parameter)))
                                  : float(clamped);
    return true;
}

inline double plainValue(const ParameterDescription& parameter, float value) {
    if (!parameter.isStepped()) return double(clampNormalised(value));
    return double(parameter.firstStep + parameter.stepOf(value));
}

}  // namespace ondrel::clap
