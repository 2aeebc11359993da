/*
 * Counts the echoes that still reach the quiet level and multiplies them by the delay.
 */
#include "EchoTail.h"

#include <cmath>
#include <limits>

namespace ondrel {

int64_t echoTailFrames(int32_t delayFrames, double firstGain, double feedback) {
    if (!(firstGain >= kTailQuietLevel) || delayFrames <= 0) return 0;
    if (feedback >= 1.0) return kEndlessTail;
    int64_t echoes = 1;
    // With firstGain 1 and feedback 0.5 the quotient is about 14.95, so 14 repeats follow the
    // first echo: 15 in all.
    if (feedback > 0.0) {
        // The last k with firstGain * feedback^(k - 1) >= the quiet level.
        const double repeats =
            std::floor(std::log(kTailQuietLevel / firstGain) / std::log(feedback));
        constexpr double kMost = double(std::numeric_limits<int32_t>::max());
        if (!(repeats < kMost)) return kEndlessTail;
        echoes += int64_t(repeats);
    }
    return echoes * int64_t(delayFrames);
}

}  // namespace ondrel
