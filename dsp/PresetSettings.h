// The values that preset tables give the stepped parameters both effects share: each the value
// that the parameter's own stepValue gives the setting, so that every format's grid lands on it
// unchanged.
#pragma once

#include <cstdint>

namespace ondrel::presets {

// The middle of step s of a mapping trunc(lastStep x v), the last step at 1.0 (stepMiddle).
constexpr float stepMiddle(int32_t step, int32_t lastStep) {
    return step >= lastStep ? 1.0f : float((double(step) + 0.5) / double(lastStep));
}

// Measure "1/division".
constexpr float measure(int32_t division) { return stepMiddle(16 - division, 15); }
// A delay of count measures.
constexpr float delay(int32_t count) { return stepMiddle(count - 1, 31); }
// The filters with 1 to 4 stages before the line (digital) or inside its loop (analog).
constexpr float digitalFilter(int32_t stages) { return float((double(stages - 1) + 0.5) / 8.0); }
constexpr float analogFilter(int32_t stages) {
    return stages >= 4 ? 1.0f : float(0.5 + (double(stages - 1) + 0.5) / 6.0);
}

}  // namespace ondrel::presets
