// How long to keep rendering after the input has ended.
#pragma once

#include <cstdint>
#include <optional>

namespace ondrel::render {

struct TailRule {
    // Quiet means below -90 dBFS on every output channel.
    static constexpr float kQuietLevel = 3.16227766e-5f;
    static constexpr double kQuietSeconds = 1.0;
    static constexpr double kLongestSeconds = 30.0;

    // Exactly this many frames; empty: until quietFrames frames in a row were quiet,
    // at most longestFrames.
    std::optional<int64_t> fixedFrames;
    int64_t quietFrames;
    int64_t longestFrames;

    static TailRule fromSeconds(std::optional<double> seconds, int sampleRate);
};

}  // namespace ondrel::render
