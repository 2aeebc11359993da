// The inputs the benchmarks feed, one host block at a time: white noise, and an impulse
// followed by silence, each ten seconds long at 44100 Hz and repeated as often as needed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace ondrel::bench {

inline constexpr int32_t kBlockFrames = 512;
inline constexpr float kSampleRate = 44100.0f;
inline constexpr std::size_t kSignalFrames = std::size_t(kBlockFrames) * 862;  // 10.0 s

const std::vector<float>& whiteNoise();
const std::vector<float>& impulseThenSilence();

// Hands out the blocks of its own copy of a signal, as writable host buffers.
class BlockStream {
  public:
    explicit BlockStream(const std::vector<float>& signal) : signal(signal) {}

    float* next() {
        float* block = signal.data() + position;
        position += kBlockFrames;
        if (position == signal.size()) position = 0;
        return block;
    }

  private:
    std::vector<float> signal;
    std::size_t position = 0;
};

}  // namespace ondrel::bench
