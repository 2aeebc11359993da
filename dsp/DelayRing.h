#pragma once

#include <cstdint>

namespace ondrel {

// Every delay ring holds 88200 samples whatever the rate: 2 s at 44100 Hz. A write index lies
// the delay length ahead of the read index, so the longest delay is one sample short of it.
inline constexpr int32_t kRingLength = 88200;
inline constexpr int32_t kMaxDelaySamples = kRingLength - 1;

// index + steps, wrapped, for index in 0..kRingLength-1 and steps in 0..kRingLength.
inline int32_t ringAdvance(int32_t index, int32_t steps) {
    const int32_t next = index + steps;
    return next >= kRingLength ? next - kRingLength : next;
}

}  // namespace ondrel
