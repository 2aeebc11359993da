// The values that preset tables give the parameters both effects share: each stepped one the value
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

// The cutoffs both effects' presets use: Low Cutoff reads 1 kHz at 0.5, High Cutoff 4 kHz.
namespace cutoffs {
constexpr float kLow120Hz = 0.06f;
constexpr float kLow200Hz = 0.1f;
constexpr float kLow400Hz = 0.2f;
constexpr float kLow800Hz = 0.4f;
constexpr float kHigh1k2 = 0.15f;
constexpr float kHigh1k5 = 0.1875f;
constexpr float kHigh2k5 = 0.3125f;
constexpr float kHigh3k = 0.375f;
constexpr float kHigh4k = 0.5f;
constexpr float kHigh5k = 0.528f;
constexpr float kHigh6k = 0.556f;
}  // namespace cutoffs

}  // namespace ondrel::presets
