#pragma once

#include <cmath>
#include <limits>

namespace ondrel {

// An input sample as the effects read it: NaN and infinities from a broken upstream source
// read as silence, so they never reach a ring or a filter history, where they would stay.
// Every finite sample, subnormals and -0.0 included, reads as it is. A compare and a select,
// so that the loops that read the input still vectorise.
inline float finiteOrZero(float x) {
    return std::fabs(x) <= std::numeric_limits<float>::max() ? x : 0.0f;
}

}  // namespace ondrel
