// The lite audio engine: one ring with feedback, the filters on the input ("digital") or
// inside the feedback loop ("analog"), and the wet/dry mix onto the output.
#include <algorithm>

#include "DelayRing.h"
#include "FilterRun.h"
#include "TapeDelayCI.h"

namespace ondrel {

void TapeDelayCI::process(float** inputs, float** outputs, int32_t sampleFrames) {
    run<true>(inputs, outputs, sampleFrames);
}

void TapeDelayCI::processReplacing(float** inputs, float** outputs, int32_t sampleFrames) {
    run<false>(inputs, outputs, sampleFrames);
}

// The placement, the indices and the filter sections are fixed for the block; the loop that
// matches them is chosen once here.
template <bool Accumulate>
void TapeDelayCI::run(float** inputs, float** outputs, int32_t sampleFrames) {
    if (sampleFrames <= 0) return;
    const int32_t r = readIndex;
    const int32_t w = ringAdvance(r, getDelaySamples());
    const bool analog = analogMode;
    withSectionCount(highCutFilter->activeSections(), [&](auto lowPass) {
        withSectionCount(lowCutFilter->activeSections(), [&](auto highPass) {
            readIndex = analog ? runLine<Accumulate, true, lowPass, highPass>(inputs[0], outputs[0],
                                                                              sampleFrames, r, w)
                               : runLine<Accumulate, false, lowPass, highPass>(
                                     inputs[0], outputs[0], sampleFrames, r, w);
        });
    });
}

// Runs the frames in stretches between ring wraps and answers the read index after them.
// Each input sample is read before the output sample at its position is written, so the
// host may pass the same buffer for both.
template <bool Accumulate, bool Analog, int LowPassSections, int HighPassSections>
int32_t TapeDelayCI::runLine(const float* in, float* out, int32_t frames, int32_t r, int32_t w) {
    LowPassRun<LowPassSections> highCut(*highCutFilter, 0);
    HighPassRun<HighPassSections> lowCut(*lowCutFilter, 0);
    float* const ring = delayBuffer.get();
    const double fb = feedbackGain;
    const double wet = wetGain;
    const double dry = dryGain;

    while (frames > 0) {
        const int32_t stretch = std::min({frames, kRingLength - r, kRingLength - w});
        const float* tap = ring + r;
        float* write = ring + w;
        for (int32_t i = 0; i < stretch; ++i) {
            const float x = in[i];
            // The write index never equals the read index, so the tap read before the write
            // is the sample the output reads after it.
            const float delayed = tap[i];
            if constexpr (Analog) {
                write[i] = lowCut(highCut(float(double(x) + fb * double(delayed))));
            } else {
                const float y = lowCut(highCut(x));
                write[i] = addBias(float(double(y) + fb * double(delayed)));
            }
            if constexpr (Accumulate)
                out[i] = float(double(out[i]) + dry * double(x) + wet * double(delayed));
            else
                out[i] = float(dry * double(x) + wet * double(delayed));
        }
        in += stretch;
        out += stretch;
        frames -= stretch;
        r = ringAdvance(r, stretch);
        w = ringAdvance(w, stretch);
    }

    highCut.storeTo(*highCutFilter, 0);
    lowCut.storeTo(*lowCutFilter, 0);
    return r;
}

}  // namespace ondrel
