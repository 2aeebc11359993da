// The lite audio engine: one ring with feedback, the filters on the input ("digital") or
// inside the feedback loop ("analog"), and the wet/dry mix onto the output.
#include <algorithm>

#include "DelayRing.h"
#include "FilterPipeline.h"
#include "FiniteInput.h"
#include "TapeDelayCI.h"

namespace ondrel {

void TapeDelayCI::renderAdding(float** inputs, float** outputs, int32_t frames) {
    run<true>(inputs, outputs, frames);
}

void TapeDelayCI::renderReplacing(float** inputs, float** outputs, int32_t frames) {
    run<false>(inputs, outputs, frames);
}

// The placement, the indices and the filter sections are fixed for the block; the loop that
// matches them is chosen once here.
template <bool Accumulate>
void TapeDelayCI::run(float** inputs, float** outputs, int32_t sampleFrames) {
    withSectionCount(highCutFilter->activeSections(), [&](auto lowPass) {
        withSectionCount(lowCutFilter->activeSections(), [&](auto highPass) {
            readIndex = analogMode ? runLine<Accumulate, true, lowPass, highPass>(
                                         inputs[0], outputs[0], sampleFrames)
                                   : runLine<Accumulate, false, lowPass, highPass>(
                                         inputs[0], outputs[0], sampleFrames);
        });
    });
}

// Runs the frames in stretches between ring wraps and answers the read index after them.
// Each input sample is read before the output sample at its position is written, so the
// host may pass the same buffer for both.
template <bool Accumulate, bool Analog, int LowPassSections, int HighPassSections>
int32_t TapeDelayCI::runLine(const float* in, float* out, int32_t frames) {
    using Filters = FilterPipeline<1, LowPassSections, HighPassSections>;
    const int32_t delay = delaySamples;
    Filters filters(*highCutFilter, *lowCutFilter);
    float* const ring = delayBuffer.get();
    const double fb = feedbackGain;
    const double wet = wetGain;
    const double dry = dryGain;
    // In the analog placement a frame is written only when it leaves the pipeline, and the
    // frame one delay later reads it when it enters; lines shorter than the pipeline (only at
    // very low rates) take their frames one by one.
    const bool pipelined = !Analog || delay >= Filters::kDepth;
    int32_t r = readIndex;
    int32_t w = ringAdvance(r, delay);

    while (frames > 0) {
        const int32_t stretch = std::min({frames, kRingLength - r, kRingLength - w});
        const float* tap = ring + r;
        float* write = ring + w;
        const auto mix = [&](int32_t i, float x, float delayed) {
            if constexpr (Accumulate)
                out[i] = float(double(out[i]) + dry * double(x) + wet * double(delayed));
            else
                out[i] = float(dry * double(x) + wet * double(delayed));
        };
        // The write index never equals the read index, so the tap read before the write is
        // the sample the output reads after it.
        const auto enter = [&](int32_t i) {
            if constexpr (Analog) {
                const float x = finiteOrZero(in[i]);
                const float delayed = tap[i];
                mix(i, x, delayed);
                return typename Filters::Frame{float(double(x) + fb * double(delayed))};
            } else {
                return typename Filters::Frame{finiteOrZero(in[i])};
            }
        };
        const auto leave = [&](int32_t i, typename Filters::Frame filtered) {
            if constexpr (Analog) {
                write[i] = filtered[0];
            } else {
                // Both reads before the ring write, which the compiler cannot tell from them.
                const float x = finiteOrZero(in[i]);
                const float delayed = tap[i];
                write[i] = addBias(float(double(filtered[0]) + fb * double(delayed)));
                mix(i, x, delayed);
            }
        };
        if (pipelined)
            filters.run(stretch, enter, leave);
        else
            for (int32_t i = 0; i < stretch; ++i) leave(i, filters(enter(i)));
        in += stretch;
        out += stretch;
        frames -= stretch;
        r = ringAdvance(r, stretch);
        w = ringAdvance(w, stretch);
    }

    filters.storeTo(*highCutFilter, *lowCutFilter);
    return r;
}

}  // namespace ondrel
