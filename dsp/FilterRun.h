// A filter held in locals for the length of a block, on one channel or on two side by side.
// Sections is the filter's activeSections(), fixed for the block, so the cascade unrolls and
// its history stays in registers. The arithmetic is the filters' own (products and sums in
// double, the bias added, each result rounded to float), so results match processSample and
// processPair bit for bit.
#pragma once

#include <array>
#include <type_traits>

#include "Filter.h"
#include "Lanes.h"

namespace ondrel {

template <int Channels>
[[gnu::always_inline]] inline Lanes<Channels> biased(Lanes<Channels> x) {
    return roundToFloat(x + kDenormalBias);
}

// Channels consecutive channels of a FilterLP, starting at firstChannel.
template <int Sections, int Channels = 1>
class LowPassRun {
  public:
    using Wide = Lanes<Channels>;

    LowPassRun(const FilterLP& filter, int firstChannel) : a0(filter.a0), b1(filter.b1) {
        for (int s = 0; s < Sections; ++s)
            for (int c = 0; c < Channels; ++c)
                setLane(lastOut[s], c, filter.lastOut[firstChannel + c][s]);
    }

    Wide operator()(Wide x) {
        x = biased<Channels>(x);
        return cascade(x, std::make_integer_sequence<int, Sections>{});
    }

    // One section alone, for a caller that moves the samples through the cascade itself.
    template <int S>
    [[gnu::always_inline]] Wide section(Wide x) {
        lastOut[S] = roundToFloat(a0 * x + b1 * lastOut[S] + kDenormalBias);
        return lastOut[S];
    }

    void storeTo(FilterLP& filter, int firstChannel) const {
        for (int s = 0; s < Sections; ++s)
            for (int c = 0; c < Channels; ++c)
                filter.lastOut[firstChannel + c][s] = lane(lastOut[s], c);
    }

  private:
    template <int... S>
    [[gnu::always_inline]] Wide cascade(Wide x, std::integer_sequence<int, S...>) {
        ((x = section<S>(x)), ...);
        return x;
    }

    double a0, b1;
    std::array<Wide, Sections> lastOut;
};

// Channels consecutive channels of a FilterHP, starting at firstChannel.
template <int Sections, int Channels = 1>
class HighPassRun {
  public:
    using Wide = Lanes<Channels>;

    HighPassRun(const FilterHP& filter, int firstChannel)
        : a0(filter.a0), a1(filter.a1), b1(filter.b1) {
        for (int s = 0; s < Sections; ++s)
            for (int c = 0; c < Channels; ++c) {
                setLane(lastIn[s], c, filter.lastIn[firstChannel + c][s]);
                setLane(lastOut[s], c, filter.lastOut[firstChannel + c][s]);
            }
    }

    Wide operator()(Wide x) {
        x = biased<Channels>(x);
        return cascade(x, std::make_integer_sequence<int, Sections>{});
    }

    template <int S>
    [[gnu::always_inline]] Wide section(Wide x) {
        lastOut[S] = roundToFloat((a0 * x + b1 * lastOut[S]) + a1 * lastIn[S] + kDenormalBias);
        lastIn[S] = x;
        return lastOut[S];
    }

    void storeTo(FilterHP& filter, int firstChannel) const {
        for (int s = 0; s < Sections; ++s)
            for (int c = 0; c < Channels; ++c) {
                filter.lastIn[firstChannel + c][s] = lane(lastIn[s], c);
                filter.lastOut[firstChannel + c][s] = lane(lastOut[s], c);
            }
    }

  private:
    template <int... S>
    [[gnu::always_inline]] Wide cascade(Wide x, std::integer_sequence<int, S...>) {
        ((x = section<S>(x)), ...);
        return x;
    }

    double a0, a1, b1;
    std::array<Wide, Sections> lastIn;
    std::array<Wide, Sections> lastOut;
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
