// Both filters, on one channel or on two in step, as a pipeline. A sample's way through them
// is a chain of stages, one per section (the high-cut's, then the low-cut's), each with the
// bias that comes before it, and each section waits for its own previous output. Every step
// of the pipeline moves each frame in flight one stage on, so the stages of one step work on
// different frames, depend only on the step before, and the processor overlaps them: a frame
// costs about one section's latency however many sections run. Each section still sees its
// frames in order, so the results are those of running the frames one after another.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <utility>

#include "FilterRun.h"
#include "Lanes.h"

namespace ondrel {

// Paired: the mono pipeline of two filters with sections, and the same number of them, below.
// With both filters off only the two biases would pair, which costs more than it saves.
template <int Channels, int LowPassSections, int HighPassSections,
          bool Paired =
              (Channels == 1 && LowPassSections == HighPassSections && LowPassSections > 0)>
class FilterPipeline {
  public:
    using Frame = std::array<float, Channels>;
    // A frame leaves kDepth - 1 steps after the step it entered with.
    static constexpr int kDepth = std::max(1, LowPassSections + HighPassSections);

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
    // Everything is inlined, so that the filter state stays in registers. Unless the frames are
    // too few to fill the pipeline, it fills and drains in unrolled steps with their stages
    // known: steps that test each stage at run time cost several times a full one.
    // With no sections the biases alone keep no history, and frame after frame costs less.
    template <class Enter, class Leave>
    [[gnu::always_inline]] void run(int32_t frames, Enter&& enter, Leave&& leave) {
        if constexpr (LowPassSections + HighPassSections == 0) {
            for (int32_t i = 0; i < frames; ++i) leave(i, (*this)(enter(i)));
        } else if (frames < kDepth - 1) {
            for (int32_t i = 0; i < frames + kDepth - 1; ++i) partialStep(i, frames, enter, leave);
        } else {
            fill(enter, std::make_integer_sequence<int, kDepth - 1>{});
            for (int32_t i = kDepth - 1; i < frames; ++i)
                leave(i - (kDepth - 1),
                      narrow<Channels>(step(widen<Channels>(enter(i)), 0, kDepth - 1)));
            drain(frames, leave, std::make_integer_sequence<int, kDepth - 1>{});
        }
    }

  private:
    using Wide = Lanes<Channels>;

    // Frame I enters and stages 0..I take their frames.
    template <class Enter, int... I>
    [[gnu::always_inline]] void fill(Enter& enter, std::integer_sequence<int, I...>) {
        (step(widen<Channels>(enter(I)), 0, I), ...);
    }

    // Stages I+1.. take their frames and the oldest frame leaves.
    template <class Leave, int... I>
    [[gnu::always_inline]] void drain(int32_t frames, Leave& leave,
                                      std::integer_sequence<int, I...>) {
        (leave(frames - (kDepth - 1) + I, narrow<Channels>(step(Wide{}, I + 1, kDepth - 1))), ...);
    }

    // While a short run fills or drains, only the stages that hold a frame run.
    template <class Enter, class Leave>
    [[gnu::always_inline]] void partialStep(int32_t i, int32_t frames, Enter& enter, Leave& leave) {
        const int first = std::max(0, i - frames + 1);
        const int last = std::min(i, kDepth - 1);
        const Wide out = step(first == 0 ? widen<Channels>(enter(i)) : Wide{}, first, last);
        if (last == kDepth - 1) leave(i - (kDepth - 1), narrow<Channels>(out));
    }

    // A bias keeps no history, so it takes no stage of its own, which would hold one more
    // frame in the registers: the high-cut's goes before the first stage, the low-cut's before
    // its first section, or after the last stage when it has none.
    template <int S>
    [[gnu::always_inline]] Wide stage(Wide x) {
        constexpr int kLowCutFirst = LowPassSections;
        if constexpr (S == 0) x = biased<Channels>(x);
        if constexpr (S < kLowCutFirst) x = highCut.template section<S>(x);
        if constexpr (HighPassSections > 0 ? S == kLowCutFirst : S == kDepth - 1)
            x = biased<Channels>(x);
        if constexpr (S >= kLowCutFirst && HighPassSections > 0)
            x = lowCut.template section<S - kLowCutFirst>(x);
        return x;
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

// The mono pipeline of two filters with the same number of sections takes two stages per
// instruction: lane 0 carries the high-cut's bias and sections, lane 1 the low-cut's, and a
// frame that leaves lane 0 enters lane 1 at the next step. In lane 0 the high-pass arithmetic
// runs with a1 and the input history held at zero; adding that zero product changes no sum
// before the bias is added, so each lane computes what its own filter would.
template <int Sections>
class FilterPipeline<1, Sections, Sections, true> {
  public:
    using Frame = std::array<float, 1>;
    static constexpr int kDepth = 2 * (Sections + 1);

    FilterPipeline(const FilterLP& highCut, const FilterHP& lowCut)
        : a0{highCut.a0, lowCut.a0}, a1{0.0, lowCut.a1}, b1{highCut.b1, lowCut.b1} {
        for (int s = 0; s < Sections; ++s) {
            lastIn[s] = Double2{0.0, lowCut.lastIn[0][s]};
            lastOut[s] = Double2{highCut.lastOut[0][s], lowCut.lastOut[0][s]};
        }
    }

    void storeTo(FilterLP& highCut, FilterHP& lowCut) const {
        for (int s = 0; s < Sections; ++s) {
            highCut.lastOut[0][s] = float(lastOut[s][0]);
            lowCut.lastIn[0][s] = float(lastIn[s][1]);
            lowCut.lastOut[0][s] = float(lastOut[s][1]);
        }
    }

    Frame operator()(const Frame& x) {
        Frame y{};
        run(
            1, [&](int32_t) { return x; }, [&](int32_t, Frame filtered) { y = filtered; });
        return y;
    }

    // Fills and drains like the pipeline above.
    template <class Enter, class Leave>
    [[gnu::always_inline]] void run(int32_t frames, Enter&& enter, Leave&& leave) {
        if (frames < kDepth - 1) {
            for (int32_t i = 0; i < frames + kDepth - 1; ++i) partialStep(i, frames, enter, leave);
            return;
        }
        fill(enter, std::make_integer_sequence<int, kDepth - 1>{});
        for (int32_t i = kDepth - 1; i < frames; ++i)
            leave(i - (kDepth - 1), Frame{float(step(enter(i)[0], 0, kDepth - 1))});
        drain(frames, leave, std::make_integer_sequence<int, kDepth - 1>{});
    }

  private:
    using Bits2 = long long __attribute__((vector_size(16)));

    template <class Enter, int... I>
    [[gnu::always_inline]] void fill(Enter& enter, std::integer_sequence<int, I...>) {
        (step(double(enter(I)[0]), 0, I), ...);
    }

    template <class Leave, int... I>
    [[gnu::always_inline]] void drain(int32_t frames, Leave& leave,
                                      std::integer_sequence<int, I...>) {
        (leave(frames - (kDepth - 1) + I, Frame{float(step(0.0, I + 1, kDepth - 1))}), ...);
    }

    template <class Enter, class Leave>
    [[gnu::always_inline]] void partialStep(int32_t i, int32_t frames, Enter& enter, Leave& leave) {
        const int first = std::max(0, i - frames + 1);
        const int last = std::min(i, kDepth - 1);
        const double out = step(first == 0 ? double(enter(i)[0]) : 0.0, first, last);
        if (last == kDepth - 1) leave(i - (kDepth - 1), Frame{float(out)});
    }

    template <int K>
    [[gnu::always_inline]] Double2 stage(Double2 x) {
        if constexpr (K == 0) {
            return biased<2>(x);
        } else {
            Double2& in = lastIn[K - 1];
            Double2& out = lastOut[K - 1];
            out = roundToFloat((a0 * x + b1 * out) + a1 * in + kDenormalBias);
            in = Double2(Bits2(x) & Bits2{0, -1});
            return out;
        }
    }

    // Stages first..last once, counted along lane 0 and then lane 1; answers the frame that
    // leaves lane 1.
    [[gnu::always_inline]] double step(double x, int first, int last) {
        waiting[0] = Double2{x, leftHighCut};
        const Double2 out = stepFrom(first, last, std::make_integer_sequence<int, Sections + 1>{});
        leftHighCut = out[0];
        return out[1];
    }

    template <int... K>
    [[gnu::always_inline]] Double2 stepFrom(int first, int last, std::integer_sequence<int, K...>) {
        Double2 out{};
        (runStage<Sections - K>(first, last, out), ...);
        return out;
    }

    // While the pipeline fills or drains, a lane without a frame keeps its history.
    template <int K>
    [[gnu::always_inline]] void runStage(int first, int last, Double2& out) {
        const bool highCutLane = K >= first && K <= last;
        const bool lowCutLane = K + Sections + 1 >= first && K + Sections + 1 <= last;
        if (!highCutLane && !lowCutLane) return;
        Double2 y;
        if constexpr (K == 0) {
            y = stage<K>(waiting[K]);
        } else {
            const Double2 in = lastIn[K - 1];
            const Double2 was = lastOut[K - 1];
            y = stage<K>(waiting[K]);
            if (!highCutLane) lastOut[K - 1][0] = was[0];
            if (!lowCutLane) {
                lastIn[K - 1][1] = in[1];
                lastOut[K - 1][1] = was[1];
            }
        }
        if constexpr (K == Sections)
            out = y;
        else
            waiting[K + 1] = y;
    }

    const Double2 a0, a1, b1;
    std::array<Double2, Sections> lastIn;
    std::array<Double2, Sections> lastOut;
    // waiting[k]: the pair that stage k takes at the next step.
    std::array<Double2, Sections + 1> waiting{};
    // The frame that left lane 0 at the last step, which lane 1 takes next.
    double leftHighCut = 0.0;
};

}  // namespace ondrel
