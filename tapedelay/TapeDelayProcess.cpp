// The stereo audio engine: the mono input feeds two rings with their own feedback, filtered
// on the way in ("digital") or inside both feedback loops ("analog"); each line's tap goes to
// both outputs by its fixed gains and, with auto-pan, by its LFO.
#include <algorithm>

#include "DelayRing.h"
#include "FilterRun.h"
#include "TapeDelay.h"

namespace ondrel {
namespace {

// A line's two output factors for one block. Each block starts them at 1.0; with the LFO on,
// every frame takes its value m for the right output and 2 - m for the left.
class PanSweep {
  public:
    explicit PanSweep(const Modulator& lfo)
        : running(lfo.getDepth() > 0.0f),
          wave(lfo.wave()),
          stepLength(lfo.getStepLength()),
          position(lfo.playhead()) {}

    void step() {
        if (!running) return;
        const double m = Modulator::advance(position.phase, position.index, stepLength, wave);
        right = m;
        left = 2.0 - m;
    }

    void storeTo(Modulator& lfo) const {
        if (running) lfo.setPlayhead(position);
    }

    double left = 1.0;
    double right = 1.0;

  private:
    const bool running;
    const float* const wave;
    const float stepLength;
    Modulator::Playhead position;
};

}  // namespace

void TapeDelay::process(float** inputs, float** outputs, int32_t sampleFrames) {
    run<true>(inputs, outputs, sampleFrames);
}

void TapeDelay::processReplacing(float** inputs, float** outputs, int32_t sampleFrames) {
    run<false>(inputs, outputs, sampleFrames);
}

// The placement, the indices and the filter sections are fixed for the block; the loop that
// matches them is chosen once here.
template <bool Accumulate>
void TapeDelay::run(float** inputs, float** outputs, int32_t sampleFrames) {
    if (sampleFrames <= 0) return;
    const int32_t r = readIndex;
    const int32_t w1 = ringAdvance(r, getDelaySamples1());
    const int32_t w2 = ringAdvance(r, getDelaySamples2());
    const bool analog = analogMode;
    withSectionCount(highCutFilter->activeSections(), [&](auto lowPass) {
        withSectionCount(lowCutFilter->activeSections(), [&](auto highPass) {
            readIndex = analog ? runLines<Accumulate, true, lowPass, highPass>(
                                     inputs[0], outputs[0], outputs[1], sampleFrames, r, w1, w2)
                               : runLines<Accumulate, false, lowPass, highPass>(
                                     inputs[0], outputs[0], outputs[1], sampleFrames, r, w1, w2);
        });
    });
}

// Runs the frames in stretches between ring wraps and answers the read index after them.
// Each input sample is read before the output samples at its position are written, so the
// host may pass the input buffer as an output.
template <bool Accumulate, bool Analog, int LowPassSections, int HighPassSections>
int32_t TapeDelay::runLines(const float* in, float* outLeft, float* outRight, int32_t frames,
                            int32_t r, int32_t w1, int32_t w2) {
    // In the digital placement only channel 0 runs, on the input.
    LowPassRun<LowPassSections> highCut1(*highCutFilter, 0), highCut2(*highCutFilter, 1);
    HighPassRun<HighPassSections> lowCut1(*lowCutFilter, 0), lowCut2(*lowCutFilter, 1);
    PanSweep pan1(*modulator1), pan2(*modulator2);
    float* const ring1 = delayBuffer1.get();
    float* const ring2 = delayBuffer2.get();
    const double fb1 = feedbackGain1;
    const double fb2 = feedbackGain2;
    const double left1 = leftGain1;
    const double left2 = leftGain2;
    const double right1 = rightGain1;
    const double right2 = rightGain2;

    while (frames > 0) {
        const int32_t stretch =
            std::min({frames, kRingLength - r, kRingLength - w1, kRingLength - w2});
        const float* tap1 = ring1 + r;
        const float* tap2 = ring2 + r;
        float* write1 = ring1 + w1;
        float* write2 = ring2 + w2;
        for (int32_t i = 0; i < stretch; ++i) {
            const double x = in[i];
            pan1.step();
            pan2.step();
            // A write index never equals the read index, so the taps read before the writes
            // are the samples the outputs read after them.
            const float t1 = tap1[i];
            const float t2 = tap2[i];
            if constexpr (Analog) {
                write1[i] = lowCut1(highCut1(float(fb1 * double(t1) + x)));
                write2[i] = lowCut2(highCut2(float(fb2 * double(t2) + x)));
            } else {
                const double y = lowCut1(highCut1(float(x)));
                write1[i] = addBias(float(fb1 * double(t1) + y));
                write2[i] = addBias(float(fb2 * double(t2) + y));
            }
            const double heldLeft = Accumulate ? double(outLeft[i]) : 0.0;
            const double heldRight = Accumulate ? double(outRight[i]) : 0.0;
            outLeft[i] = float(heldLeft + (pan1.left * left1) * double(t1) +
                               (pan2.left * left2) * double(t2));
            outRight[i] = float(heldRight + (pan1.right * right1) * double(t1) +
                                (pan2.right * right2) * double(t2));
        }
        in += stretch;
        outLeft += stretch;
        outRight += stretch;
        frames -= stretch;
        r = ringAdvance(r, stretch);
        w1 = ringAdvance(w1, stretch);
        w2 = ringAdvance(w2, stretch);
    }

    highCut1.storeTo(*highCutFilter, 0);
    lowCut1.storeTo(*lowCutFilter, 0);
    if constexpr (Analog) {
        highCut2.storeTo(*highCutFilter, 1);
        lowCut2.storeTo(*lowCutFilter, 1);
    }
    pan1.storeTo(*modulator1);
    pan2.storeTo(*modulator2);
    return r;
}

}  // namespace ondrel
