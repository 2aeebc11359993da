#include "TailRule.h"

#include <cmath>

#include "OwnEffects.h"

namespace ondrel::render {

TailRule TailRule::fromSeconds(std::optional<double> seconds, int sampleRate, int64_t gapFrames) {
    TailRule rule;
    if (seconds) rule.fixedFrames = int64_t(std::llround(*seconds * sampleRate));
    rule.quietFrames = gapFrames + int64_t(std::llround(kMarginSeconds * sampleRate));
    rule.longestFrames = int64_t(std::llround(kLongestSeconds * sampleRate));
    return rule;
}

EchoGap longestEchoGap(const host::HostedPlugin& plugin, int sampleRate) {
    if (isOwnEffect(plugin.record())) return {kOwnLongestDelayFrames, false};
    // 1 is the conventional answer for "no tail", 0 for "not known".
    const intptr_t tailSize = plugin.tailSize();
    if (tailSize > 1) return {int64_t(tailSize), false};
    return {int64_t(std::llround(TailRule::kUnknownGapSeconds * sampleRate)), true};
}

}  // namespace ondrel::render
