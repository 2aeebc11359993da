// Test signals and the search for echoes in a rendered one.
#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace ondrel::testing {

// Frames whose magnitude reaches threshold, in order.
inline std::vector<int> framesAbove(const std::vector<float>& signal, float threshold) {
    std::vector<int> frames;
    for (std::size_t i = 0; i < signal.size(); ++i)
        if (std::fabs(signal[i]) >= threshold) frames.push_back(int(i));
    return frames;
}

inline std::vector<float> impulse(std::size_t frames) {
    std::vector<float> signal(frames, 0.0f);
    if (frames > 0) signal[0] = 1.0f;
    return signal;
}

// A reproducible signal within -0.5..0.5, different in every frame.
inline std::vector<float> noise(std::size_t frames, uint32_t seed = 12345u) {
    std::vector<float> signal(frames);
    for (float& x : signal) {
        seed = seed * 1664525u + 1013904223u;
        x = float(int32_t(seed >> 8) - (1 << 23)) / float(1 << 24);
    }
    return signal;
}

}  // namespace ondrel::testing
