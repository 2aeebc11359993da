/*
 * Works out in frames how long rendering goes on after the input, and how long a plug-in may stay
 * silent between echoes.
 */
#include "TailRule.h"

#include <cmath>

#include "OwnEffects.h"

namespace ondrel::render {

TailRule TailRule::fromSeconds(std::optional<double> seconds, int sampleRate, int64_t gapFrames) {
    TailRule rule;
    if (seconds) rule.fixedFrames = int64_t(std::llround(*seconds * sampleRate));
    // At 48000 Hz a gap of 96000 frames gives 96000 + 4800 = 100800.
    rule.quietFrames = gapFrames + int64_t(std::llround(kMarginSeconds * sampleRate));
    rule.longestFrames = int64_t(std::llround(kLongestSeconds * sampleRate));
    return rule;
}

EchoGap longestEchoGap(const host::Plugin& plugin, int sampleRate) {
    if (isOwnEffect(plugin)) return {kOwnLongestDelayFrames, false};
    if (const std::optional<int64_t> tail = plugin.tailFrames()) return {*tail, false};
    return {int64_t(std::llround(TailRule::kUnknownGapSeconds * sampleRate)), true};
}

}  // namespace ondrel::render
