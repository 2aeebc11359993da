#pragma once

#include <algorithm>

namespace ondrel {

// Hosts may send any float; every mapping reads it clamped to 0..1. NaN, negatives and -0.0
// all read as +0, so no text shows "-0.00" and no count leaves its range.
inline float clampNormalised(float value) { return value > 0.0f ? std::min(value, 1.0f) : 0.0f; }

}  // namespace ondrel
