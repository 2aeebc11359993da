// The values the VST3 and CLAP host-call sequences hand a plug-in, read from the fuzzer's input:
// parameter values and sample rates from a list of edge cases or any bit pattern, parameter ids
// among the plug-in's own or beside them, texts from a list or any bytes.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "FuzzInput.h"

namespace ondrel::fuzz {

// Edge cases first, then a fraction in 0..1, a whole number (plain steps) or any 64 bits.
double takeValue(FuzzInput& in);

// One of ids (the plug-in's parameters) most of the time, else an id next to them or any 32 bits.
uint32_t takeId(FuzzInput& in, const std::vector<uint32_t>& ids);

// A text a host might send: a number, a unit, a word the effects show, nothing, or any bytes.
std::string takeText(FuzzInput& in);

// The longest block a host announces: none or less, a few frames, a usual size, up to
// kLargestAnnouncedBlock (buffers of that size stay within the fuzzer's memory).
int32_t takeMaxFrames(FuzzInput& in);
inline constexpr int32_t kLargestAnnouncedBlock = 1 << 20;

// Block lengths up to longest: mostly short, some odd, some the longest.
int32_t takeFrames(FuzzInput& in, int32_t longest);

// Fills a block of mono input and tells whether every finite sample in it lies within
// kBoundedInput. A few samples may be NaN or infinite, which the effects read as silence.
bool fillInput(FuzzInput& in, float* samples, std::size_t frames);

inline constexpr float kBoundedInput = 1.0f;

// The sizes a stream hands out or takes per call, from one byte of the input read when the
// stream is made: 0 means all at once, n pieces of 1 to n bytes in a fixed pattern.
class PieceSizes {
  public:
    explicit PieceSizes(uint8_t largest) : largest(largest), pattern(largest) {}

    std::size_t next(std::size_t left) {
        if (largest == 0) return left;
        pattern = pattern * 1103515245u + 12345u;
        return std::min<std::size_t>(left, 1 + (pattern >> 16) % largest);
    }

  private:
    uint8_t largest;
    uint32_t pattern;
};

// The bytes of a state load: fuzzed bytes (a length, then the bytes), or the plug-in's last
// saved state cut short or with one byte changed.
enum StateSource : uint8_t { kFuzzedState, kTruncatedSave, kAlteredSave, kStateSourceCount };
std::vector<uint8_t> takeState(FuzzInput& in, const std::vector<uint8_t>& lastSaved);

[[noreturn]] void finding(const char* what);

}  // namespace ondrel::fuzz
