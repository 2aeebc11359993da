#include "TailRule.h"

#include <cmath>

namespace ondrel::render {

TailRule TailRule::fromSeconds(std::optional<double> seconds, int sampleRate) {
    TailRule rule;
    if (seconds) rule.fixedFrames = int64_t(std::llround(*seconds * sampleRate));
    rule.quietFrames = int64_t(std::llround(kQuietSeconds * sampleRate));
    rule.longestFrames = int64_t(std::llround(kLongestSeconds * sampleRate));
    return rule;
}

}  // namespace ondrel::render
