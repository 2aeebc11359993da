// What an LV2 control port holds for each parameter: a stepped parameter takes the number it
// shows (kSteps) or its place in the list (kChoice), every other one the effect's own value.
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

// Audio thread. The normalised value for what a host put on the port: stepped ports round to
// the nearest step and clamp to the first and last (NaN reads as the first), others clamp to
// 0..1 as the effect reads them.
inline float normalisedValue(const ParameterDescription& parameter, float portValue) {
    if (!parameter.isStepped()) return clampNormalised(portValue);
    const double step = std::floor(double(portValue) - firstPortStep(parameter) + 0.5);
    if (!(step > 0.0)) return parameter.stepValue(0);
    if (step >= parameter.stepCount - 1) return parameter.stepValue(parameter.stepCount - 1);
    return parameter.stepValue(int32_t(step));
}

// The port value that shows a normalised value.
inline double portValue(const ParameterDescription& parameter, float normalised) {
    if (!parameter.isStepped()) return normalised;
    return double(firstPortStep(parameter) + parameter.stepOf(normalised));
}

}  // namespace ondrel::lv2
