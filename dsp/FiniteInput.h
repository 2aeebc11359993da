#pragma once

#include <cstdint>
#include <cstring>

namespace ondrel {

// An input sample as the effects read it: NaN and infinities from a broken upstream source
// read as silence, so they never reach a ring or a filter history, where they would stay.
// Every finite sample, subnormals and -0.0 included, reads as it is. The test is a compare and
// a select on the bits: a floating-point compare could raise the invalid flag on NaN, so the
// compiler would not vectorise the loops that read the input.
inline float finiteOrZero(float x) {
    constexpr uint32_t kMagnitude = 0x7fffffffu;
    constexpr uint32_t kInfinity = 0x7f800000u;
    uint32_t bits;
    std::memcpy(&bits, &x, sizeof bits);
    bits &= (bits & kMagnitude) < kInfinity ? ~0u : 0u;
    float sample;
    std::memcpy(&sample, &bits, sizeof sample);
    return sample;
}

}  // namespace ondrel
