// How a VST 3 host sees each parameter's value, the one place of this format's grid: a stepped
// parameter with S + 1 settings (VST 3's stepCount S) has setting k at k / S, and a value v is
// setting floor(v (S + 1)); every other parameter takes the effect's own 0..1. The effect gets
// the value the description places inside that setting, so it sounds as the VST 2 build at the
// same setting. Any thread: arithmetic only.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "Normalised.h"
#include "ParameterDescription.h"

namespace ondrel::vst3 {

inline int32_t stepCountOf(const ParameterDescription& parameter) {
    return parameter.isStepped() ? parameter.stepCount - 1 : 0;
}

// False for a value that is not finite, which the parameter never takes.
inline bool effectValue(const ParameterDescription& parameter, double hostValue, float& value) {
    if (!std::isfinite(hostValue)) return false;
    const double v = std::clamp(hostValue, 0.0, 1.0);
    if (!parameter.isStepped()) {
        value = float(v);
        return true;
    }
    const int32_t last = stepCountOf(parameter);
    value = parameter.stepValue(std::min(int32_t(v * double(last + 1)), last));
    return true;
}

inline double hostValue(const ParameterDescription& parameter, float value) {
    if (!parameter.isStepped()) return clampNormalised(value);
    return double(parameter.stepOf(value)) / double(stepCountOf(parameter));
}

}  // namespace ondrel::vst3
