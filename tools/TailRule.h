// How long to keep rendering after the input has ended.
#pragma once

#include <cstdint>
#include <optional>

#include "Plugin.h"

namespace ondrel::render {

struct TailRule {
    // Quiet means below -90 dBFS on every output channel.
    static constexpr float kQuietLevel = 3.16227766e-5f;
    static constexpr double kLongestSeconds = 30.0;
    // For a plug-in that does not say how long it rings.
    static constexpr double kUnknownGapSeconds = 2.0;
    // Added to the longest gap, so that the quiet window always outlasts it.
    static constexpr double kMarginSeconds = 0.1;

    // Exactly this many frames; empty: until quietFrames frames in a row after the input were
    // quiet, at most longestFrames.
    std::optional<int64_t> fixedFrames;
    int64_t quietFrames;
    int64_t longestFrames;

    // gapFrames: the longest quiet stretch the plug-in can leave between two sounds.
    static TailRule fromSeconds(std::optional<double> seconds, int sampleRate, int64_t gapFrames);
};

struct EchoGap {
    int64_t frames;
    bool guessed;  // the plug-in did not say: kUnknownGapSeconds
};

// Our effects: their longest delay. Another plug-in: the tail size it answers, else 2 s.
EchoGap longestEchoGap(const host::Plugin& plugin, int sampleRate);

}  // namespace ondrel::render
