// One channel of a filter held in locals for the length of a block. Sections is the filter's
// activeSections(), fixed for the block, so the cascade unrolls and its history stays in
// registers; the arithmetic is the filters' own, so results match processSample bit for bit.
#pragma once

#include <array>

#include "Filter.h"

namespace ondrel {

template <int Sections>
class LowPassRun {
  public:
    LowPassRun(const FilterLP& filter, int channel) : a0(filter.a0), b1(filter.b1) {
        for (int s = 0; s < Sections; ++s) lastOut[s] = filter.lastOut[channel][s];
    }

    float operator()(float x) {
        x = addBias(x);
        for (int s = 0; s < Sections; ++s) x = FilterLP::section(x, a0, b1, lastOut[s]);
        return x;
    }

    // One section alone, for a caller that moves the sample through the cascade itself.
    template <int S>
    [[gnu::always_inline]] float section(float x) {
        return FilterLP::section(x, a0, b1, lastOut[S]);
    }

    void storeTo(FilterLP& filter, int channel) const {
        for (int s = 0; s < Sections; ++s) filter.lastOut[channel][s] = lastOut[s];
    }

  private:
    float a0, b1;
    std::array<float, Sections> lastOut;
};

template <int Sections>
class HighPassRun {
  public:
    HighPassRun(const FilterHP& filter, int channel) : a0(filter.a0), a1(filter.a1), b1(filter.b1) {
        for (int s = 0; s < Sections; ++s) {
            lastIn[s] = filter.lastIn[channel][s];
            lastOut[s] = filter.lastOut[channel][s];
        }
    }

    float operator()(float x) {
        x = addBias(x);
        for (int s = 0; s < Sections; ++s)
            x = FilterHP::section(x, a0, a1, b1, lastIn[s], lastOut[s]);
        return x;
    }

    template <int S>
    [[gnu::always_inline]] float section(float x) {
        return FilterHP::section(x, a0, a1, b1, lastIn[S], lastOut[S]);
    }

    void storeTo(FilterHP& filter, int channel) const {
        for (int s = 0; s < Sections; ++s) {
            filter.lastIn[channel][s] = lastIn[s];
            filter.lastOut[channel][s] = lastOut[s];
        }
    }

  private:
    float a0, a1, b1;
    std::array<float, Sections> lastIn;
    std::array<float, Sections> lastOut;
};

// Calls body(std::integral_constant<int, n>{}) for a section count n of 0..kMaxStages, so an
// engine can pick the unrolled loop that matches the filters once per block.
template <class Body>
void withSectionCount(int n, Body&& body) {
    switch (n) {
        case 0:
            return body(std::integral_constant<int, 0>{});
        case 1:
            return body(std::integral_constant<int, 1>{});
        case 2:
            return body(std::integral_constant<int, 2>{});
        case 3:
            return body(std::integral_constant<int, 3>{});
        case 4:
            return body(std::integral_constant<int, 4>{});
        default:
            return body(std::integral_constant<int, Filter::kMaxStages>{});
    }
}

}  // namespace ondrel
