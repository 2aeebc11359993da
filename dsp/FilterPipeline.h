// Both filters, on one channel or on two in step, as a pipeline. A sample's way through them
// is a chain of stages (the high-cut's bias, its sections, the low-cut's bias, its sections),
// and each section waits for its own previous output. Every step of the pipeline moves each
// frame in flight one stage on, so the stages of one step work on different frames, depend
// only on the step before, and the processor overlaps them: a frame costs about one
// section's latency however many sections run. Each section still sees its frames in order,
// so the results are those of running the frames one after another.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <utility>

#include "FilterRun.h"
#include "Lanes.h"

namespace ondrel {

template <int Channels, int LowPassSections, int HighPassSections>
class FilterPipeline {
  public:
    using Frame = std::array<float, Channels>;
    // A frame leaves kDepth - 1 steps after the step it entered with.
    static constexpr int kDepth = LowPassSections + HighPassSections + 2;

    // Channel c of the pipeline carries on from channel c of the filters.
    FilterPipeline(const FilterLP& highCutFilter, const FilterHP& lowCutFilter)
        : highCut(highCutFilter, 0), lowCut(lowCutFilter, 0) {}

    void storeTo(FilterLP& highCutFilter, FilterHP& lowCutFilter) const {
        highCut.storeTo(highCutFilter, 0);
        lowCut.storeTo(lowCutFilter, 0);
    }

    // One frame through every stage at once, for a caller that cannot keep frames in flight.
    Frame operator()(const Frame& x) {
        return narrow<Channels>(lowCut(highCut(widen<Channels>(x))));
    }

    // Frames 0..frames-1 enter as enter(i) and leave, in order, as leave(i, filtered). The
    // pipeline fills and drains within the call, so the filters' state is exact afterwards.
    // Everything is inlined, so that the filter state stays in registers.
    template <class Enter, class Leave>
    [[gnu::always_inline]] void run(int32_t frames, Enter&& enter, Leave&& leave) {
        int32_t i = 0;
        for (; i < std::min(frames, kDepth - 1); ++i) partialStep(i, frames, enter, leave);
        for (; i < frames; ++i)
            leave(i - (kDepth - 1),
                  narrow<Channels>(step(widen<Channels>(enter(i)), 0, kDepth - 1)));
        for (; i < frames + kDepth - 1; ++i) partialStep(i, frames, enter, leave);
    }

  private:
    using Wide = Lanes<Channels>;

    // While the pipeline fills or drains, only the stages that hold a frame run.
    template <class Enter, class Leave>
    [[gnu::always_inline]] void partialStep(int32_t i, int32_t frames, Enter& enter, Leave& leave) {
        const int first = std::max(0, i - frames + 1);
        const int last = std::min(i, kDepth - 1);
        const Wide out = step(first == 0 ? widen<Channels>(enter(i)) : Wide{}, first, last);
        if (last == kDepth - 1) leave(i - (kDepth - 1), narrow<Channels>(out));
    }

    template <int S>
    [[gnu::always_inline]] Wide stage(Wide x) {
        if constexpr (S == 0)
            return biased<Channels>(x);
        else if constexpr (S <= LowPassSections)
            return highCut.template section<S - 1>(x);
        else if constexpr (S == LowPassSections + 1)
            return biased<Channels>(x);
        else
            return lowCut.template section<S - LowPassSections - 2>(x);
    }

    // Runs stages first..last once, each on the frame that waits before it, the last stage
    // first so that every stage reads what the one before it left a step earlier.
    [[gnu::always_inline]] Wide step(Wide x, int first, int last) {
        return stepFrom(x, first, last, std::make_integer_sequence<int, kDepth>{});
    }

    template <int... S>
    [[gnu::always_inline]] Wide stepFrom(Wide x, int first, int last,
                                         std::integer_sequence<int, S...>) {
        Wide out{};
        (runStage<kDepth - 1 - S>(x, first, last, out), ...);
        return out;
    }

    template <int S>
    [[gnu::always_inline]] void runStage(Wide x, int first, int last, Wide& out) {
        if (S < first || S > last) return;
        const Wide in = S == 0 ? x : waiting[S];
        if constexpr (S == kDepth - 1)
            out = stage<S>(in);
        else
            waiting[S + 1] = stage<S>(in);
    }

    LowPassRun<LowPassSections, Channels> highCut;
    HighPassRun<HighPassSections, Channels> lowCut;
    // waiting[s]: the frame that stage s takes at the next step (waiting[0] is unused).
    std::array<Wide, kDepth> waiting{};
};

}  // namespace ondrel
