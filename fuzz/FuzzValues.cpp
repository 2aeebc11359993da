/*
 * Turns the fuzzer's bytes into arguments for host calls. The take functions read a byte that
 * picks a mode, cut it down by a remainder so that no byte value is rejected, then read just what
 * that mode needs. Their shared state is the position in FuzzInput, so the order and width of the
 * reads form the input format: changing either gives stored inputs another meaning, and
 * SeedCorpus.cpp has to write the same bytes. Past the end everything reads as zero, which picks
 * the first mode and the first list entry.
 */
#include "FuzzValues.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <iterator>

namespace ondrel::fuzz {
namespace {

using Limits = std::numeric_limits<double>;

// Picked by remainder, so adding or moving an entry changes what existing inputs mean. 3.5e38 and
// 1e300 are finite as doubles but beyond the largest float, about 3.4e38; 3e9 is beyond int32_t.
const double kEdgeValues[] = {0.0,
                              -0.0,
                              0.5,
                              1.0,
                              -1.0,
                              2.0,
                              1.0 - 1e-9,
                              1.0 + 1e-9,
                              Limits::quiet_NaN(),
                              -Limits::quiet_NaN(),
                              Limits::infinity(),
                              -Limits::infinity(),
                              Limits::max(),
                              -Limits::max(),
                              Limits::denorm_min(),
                              1e300,
                              3.5e38,
                              30.0,
                              250.0,
                              44100.0,
                              48000.0,
                              192000.0,
                              40e6,
                              3e9};

const char* const kTexts[] = {"",         " ",
                              "0",        "1",
                              "-1",       "120",
                              "30",       "250",
                              "4.00 kHz", "4,00",
                              "-INF",     "-INF dB",
                              "nan",      "inf",
                              "-inf",     "1e309",
                              "-0",       "0x10",
                              "On",       "off",
                              "Bypass",   "digital",
                              "analog",   "bpm",
                              "1/16",     "99999999999999999999",
                              "  12  ",   "3 ms",
                              "+5",       "."};

// Mostly lengths beside a power of two. takeFrames caps the pick at the longest block, so 4097
// becomes 512 where 512 is the limit.
const int32_t kOddFrames[] = {1, 2, 3, 7, 31, 63, 127, 257, 1023, 1025, 4097, 88199, 88201};

const int32_t kUsualBlocks[] = {32, 64, 128, 256, 512, 1024, 2048, 4096, 8192};

constexpr int kMostNonFiniteSamples = 3;
const float kNonFiniteSamples[] = {
    std::numeric_limits<float>::quiet_NaN(), -std::numeric_limits<float>::quiet_NaN(),
    std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity()};

constexpr std::size_t kLongestText = 64;

}  // namespace

// abort raises a signal that libFuzzer reports as a crash, and it keeps the input that led there.
void finding(const char* what) {
    std::fprintf(stderr, "finding: %s\n", what);
    std::abort();
}

double takeValue(FuzzInput& in) {
    const uint8_t mode = in.take<uint8_t>() % 4;
    if (mode == 0) return kEdgeValues[in.take<uint8_t>() % std::size(kEdgeValues)];
    if (mode == 1) return double(in.take<uint16_t>()) / 65535.0;
    if (mode == 2) return double(in.take<int16_t>());
    return in.take<double>();
}

// Picks 0 to 239 index ids by remainder. From 240 on, or when ids is empty, the remainder by 4
// chooses: 0xF0 gives the highest id plus one (1 when ids is empty), 0xF3 reads four more bytes.
uint32_t takeId(FuzzInput& in, const std::vector<uint32_t>& ids) {
    const uint8_t pick = in.take<uint8_t>();
    if (pick < 0xF0 && !ids.empty()) return ids[pick % ids.size()];
    const uint32_t highest = ids.empty() ? 0 : *std::max_element(ids.begin(), ids.end());
    switch (pick % 4) {
        case 0:
            return highest + 1;
        case 1:
            return std::numeric_limits<uint32_t>::max();
        case 2:
            return 0x80000000u;
        default:
            return in.take<uint32_t>();
    }
}

std::string takeText(FuzzInput& in) {
    const uint8_t mode = in.take<uint8_t>() % 3;
    std::string text;
    if (mode < 2) text = kTexts[in.take<uint8_t>() % std::size(kTexts)];
    // Listed texts sometimes carry a tail of fuzzed bytes; the rest are fuzzed bytes alone.
    if (mode > 0) {
        // The length counts bytes read, not characters kept: zero bytes are dropped below so that
        // the text never holds an early terminator.
        const std::size_t length = in.take<uint8_t>() % (kLongestText + 1);
        for (std::size_t i = 0; i < length; ++i) {
            const char c = in.take<char>();
            if (c != 0) text += c;
        }
    }
    return text;
}

int32_t takeMaxFrames(FuzzInput& in) {
    const uint8_t mode = in.take<uint8_t>() % 4;
    if (mode == 0) return in.take<int8_t>();
    if (mode == 1) return kUsualBlocks[in.take<uint8_t>() % std::size(kUsualBlocks)];
    if (mode == 2) return in.take<uint16_t>();
    return int32_t(in.take<uint32_t>() % uint32_t(kLargestAnnouncedBlock + 1));
}

// With no room for a frame nothing is read, not even the mode byte. Five of the eight modes reach
// the last line, which gives 0 to 2048 frames or fewer.
int32_t takeFrames(FuzzInput& in, int32_t longest) {
    if (longest <= 0) return 0;
    const uint8_t mode = in.take<uint8_t>() % 8;
    if (mode == 0) return int32_t(in.take<uint32_t>() % uint32_t(longest + 1));
    if (mode == 1) return std::min(longest, kOddFrames[in.take<uint8_t>() % std::size(kOddFrames)]);
    if (mode == 2) return longest;
    return int32_t(in.take<uint16_t>() % uint32_t(std::min(longest, 2048) + 1));
}

bool fillInput(FuzzInput& in, float* samples, std::size_t frames) {
    const float amplitude = float(takeValue(in));
    uint32_t noise = in.take<uint32_t>();
    for (std::size_t i = 0; i < frames; ++i) {
        // The state wraps modulo 2^32; read as signed and divided by 2^31 it lies within -1..1, so
        // the amplitude bounds the block. A NaN or infinite amplitude leaves no finite sample.
        noise = noise * 1664525u + 1013904223u;
        samples[i] = amplitude * (float(int32_t(noise)) / 2147483648.0f);
    }
    const int nonFinite = in.take<uint8_t>() % (kMostNonFiniteSamples + 1);
    for (int n = 0; n < nonFinite; ++n) {
        // Position and kind are read even for an empty block, so its frame count doesn't shift the
        // values that follow.
        const uint32_t at = in.take<uint32_t>();
        const float sample = kNonFiniteSamples[in.take<uint8_t>() % std::size(kNonFiniteSamples)];
        if (frames > 0) samples[at % frames] = sample;
    }
    for (std::size_t i = 0; i < frames; ++i)
        if (std::isfinite(samples[i]) && !(std::fabs(samples[i]) <= kBoundedInput)) return false;
    return true;
}

// Without a saved state the source byte is still read, but fuzzed bytes follow whatever it says.
std::vector<uint8_t> takeState(FuzzInput& in, const std::vector<uint8_t>& lastSaved) {
    const uint8_t source = in.take<uint8_t>() % kStateSourceCount;
    if (source == kFuzzedState || lastSaved.empty()) {
        std::vector<uint8_t> bytes(in.take<uint16_t>());
        in.copyTo(bytes.data(), bytes.size());
        return bytes;
    }
    std::vector<uint8_t> bytes = lastSaved;
    if (source == kTruncatedSave) {
        // The remainder is at most size - 1, so at least one byte is always cut; the result may be
        // empty.
        bytes.resize(in.take<uint16_t>() % bytes.size());
    } else {
        const std::size_t at = in.take<uint16_t>() % bytes.size();
        const uint8_t flip = in.take<uint8_t>();
        // XOR with 0 would change nothing, so 0 counts as 1 and exactly one byte differs from the
        // save.
        bytes[at] ^= flip == 0 ? 1 : flip;
    }
    return bytes;
}

}  // namespace ondrel::fuzz
