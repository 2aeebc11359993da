// The normalised value the wrapper hands the effect for each step of a stepped port. The
// tables are generated at build time from the effect's own texts (StepScan), so they cannot
// drift from what the VST build shows.
#pragma once

#include <cmath>
#include <cstdint>

#include "Normalised.h"

namespace ondrel::lv2 {

struct StepTable {
    int32_t first = 0;  // the port value of values[0]
    int32_t count = 0;  // 0: the port takes the effect's normalised value itself
    const float* values = nullptr;
};

// Audio thread. The normalised value for what a host put on the port: stepped ports round to
// the nearest step and clamp into the table (NaN reads as the first step), others clamp to
// 0..1 as the effect reads them.
inline float normalisedValue(const StepTable& steps, float portValue) {
    if (steps.count == 0) return clampNormalised(portValue);
    const double step = std::floor(double(portValue) - steps.first + 0.5);
    if (!(step > 0.0)) return steps.values[0];
    if (step >= steps.count - 1) return steps.values[steps.count - 1];
    return steps.values[int32_t(step)];
}

}  // namespace ondrel::lv2
