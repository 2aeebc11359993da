// What an LV2 control port holds for each parameter, the one place of this format's grid: a
// stepped parameter takes the number it shows (kSteps) or its place in the list (kChoice),
// every other one the effect's own value.
#pragma once

#include <cmath>
#include <cstdint>

#include "Normalised.h"
#include "ParameterDescription.h"

namespace ondrel::lv2 {

// The port value of step 0.
inline int32_t firstPortStep(const ParameterDescription& parameter) {
    return parameter.kind == ParameterKind::kSteps ? parameter.firstStep : 0;
}

// Audio thread. The effect's value for what a host put on the port: stepped ports round to
// the nearest step and clamp to the first and last, others clamp to 0..1. False for a value
// that is not finite, which the parameter never takes.
inline bool effectValue(const ParameterDescription& parameter, float portValue, float& value) {
    if (!std::isfinite(portValue)) return false;
    if (!parameter.isStepped()) {
        value = clampNormalised(portValue);
        return true;
    }
    const double step = std::floor(double(portValue) - firstPortStep(parameter) + 0.5);
    const int32_t last = parameter.stepCount - 1;
    value = parameter.stepValue(step <= 0.0 ? 0 : step >= last ? last : int32_t(step));
    return true;
}

// The port value that shows the effect's value.
inline double portValue(const ParameterDescription& parameter, float value) {
    if (!parameter.isStepped()) return value;
    return double(firstPortStep(parameter) + parameter.stepOf(value));
}

}  // namespace ondrel::lv2
