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

namespace ondrel {

template <int Channels, int LowPassSections, int HighPassSections>
class FilterPipeline {
  public:
    using Frame = std::array<float, Channels>;
    // A frame leaves kDepth - 1 steps after the step it entered with.
    static constexpr int kDepth = LowPassSections + HighPassSections + 2;

    // Channel c of the pipeline carries on from channel c of the filters.
    FilterPipeline(const FilterLP& highCutFilter, const FilterHP& lowCutFilter)
        : highCut(runs<LowPassRun<LowPassSections>>(highCutFilter)),
          lowCut(runs<HighPassRun<HighPassSections>>(lowCutFilter)) {}

    void storeTo(FilterLP& highCutFilter, FilterHP& lowCutFilter) const {
        for (int c = 0; c < Channels; ++c) {
            highCut[c].storeTo(highCutFilter, c);
            lowCut[c].storeTo(lowCutFilter, c);
        }
    }

    // One frame through every stage at once, for a caller that cannot keep frames in flight.
    Frame operator()(Frame x) {
        for (int c = 0; c < Channels; ++c) x[c] = lowCut[c](highCut[c](x[c]));
        return x;
    }

    // Frames 0..frames-1 enter as enter(i) and leave, in order, as leave(i, filtered). The
    // pipeline fills and drains within the call, so the filters' state is exact afterwards.
    // Everything is inlined, so that the filter state stays in registers.
    template <class Enter, class Leave>
    [[gnu::always_inline]] void run(int32_t frames, Enter&& enter, Leave&& leave) {
        int32_t i = 0;
        for (; i < std::min(frames, kDepth - 1); ++i) partialStep(i, frames, enter, leave);
        for (; i < frames; ++i) leave(i - (kDepth - 1), step(enter(i), 0, kDepth - 1));
        for (; i < frames + kDepth - 1; ++i) partialStep(i, frames, enter, leave);
    }

  private:
    template <class Run, class Filter>
    static std::array<Run, Channels> runs(const Filter& filter) {
        return runsOf<Run>(filter, std::make_integer_sequence<int, Channels>{});
    }
    template <class Run, class Filter, int... C>
    static std::array<Run, Channels> runsOf(const Filter& filter,
                                            std::integer_sequence<int, C...>) {
        return {Run(filter, C)...};
    }

    // While the pipeline fills or drains, only the stages that hold a frame run.
    template <class Enter, class Leave>
    [[gnu::always_inline]] void partialStep(int32_t i, int32_t frames, Enter& enter, Leave& leave) {
        const int first = std::max(0, i - frames + 1);
        const int last = std::min(i, kDepth - 1);
        const Frame out = step(first == 0 ? enter(i) : Frame{}, first, last);
        if (last == kDepth - 1) leave(i - (kDepth - 1), out);
    }

    template <int S>
    [[gnu::always_inline]] float stage(float x, int c) {
        if constexpr (S == 0)
            return addBias(x);
        else if constexpr (S <= LowPassSections)
            return highCut[c].template section<S - 1>(x);
        else if constexpr (S == LowPassSections + 1)
            return addBias(x);
        else
            return lowCut[c].template section<S - LowPassSections - 2>(x);
    }

    // Runs stages first..last once, each on the frame that waits before it, the last stage
    // first so that every stage reads what the one before it left a step earlier.
    [[gnu::always_inline]] Frame step(const Frame& x, int first, int last) {
        return stepFrom(x, first, last, std::make_integer_sequence<int, kDepth>{});
    }

    template <int... S>
    [[gnu::always_inline]] Frame stepFrom(const Frame& x, int first, int last,
                                          std::integer_sequence<int, S...>) {
        Frame out{};
        (runStage<kDepth - 1 - S>(x, first, last, out), ...);
        return out;
    }

    template <int S>
    [[gnu::always_inline]] void runStage(const Frame& x, int first, int last, Frame& out) {
        if (S < first || S > last) return;
        for (int c = 0; c < Channels; ++c) {
            const float in = S == 0 ? x[c] : waiting[S][c];
            if constexpr (S == kDepth - 1)
                out[c] = stage<S>(in, c);
            else
                waiting[S + 1][c] = stage<S>(in, c);
        }
    }

    std::array<LowPassRun<LowPassSections>, Channels> highCut;
    std::array<HighPassRun<HighPassSections>, Channels> lowCut;
    // waiting[s]: the frame that stage s takes at the next step (waiting[0] is unused).
    std::array<Frame, kDepth> waiting{};
};

}  // namespace ondrel
