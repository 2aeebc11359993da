// The stereo audio engine: the mono input feeds two rings with their own feedback, filtered
// on the way in ("digital") or inside both feedback loops ("analog"); each line's tap goes to
// both outputs by its fixed gains and, with auto-pan, by its LFO.
#include <algorithm>
#include <array>

#include "DelayRing.h"
#include "FilterPipeline.h"
#include "TapeDelay.h"

namespace ondrel {
namespace {

// Frames per batch in the analog placement: long enough that filling and draining the
// pipeline costs little, short enough that a batch stays in the first-level cache.
constexpr int32_t kBatchLength = 256;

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
    // Analog: line k is channel k-1 of both filters. Digital: only channel 0 runs, on the input.
    using Filters = FilterPipeline<Analog ? 2 : 1, LowPassSections, HighPassSections>;
    using Frame = typename Filters::Frame;
    Filters filters(*highCutFilter, *lowCutFilter);
    PanSweep pan1(*modulator1), pan2(*modulator2);
    float* const ring1 = delayBuffer1.get();
    float* const ring2 = delayBuffer2.get();
    const double fb1 = feedbackGain1;
    const double fb2 = feedbackGain2;
    const double left1 = leftGain1;
    const double left2 = leftGain2;
    const double right1 = rightGain1;
    const double right2 = rightGain2;
    // Analog: a batch of frames takes its filter inputs and writes its outputs before it runs
    // through the filters, so that the LFOs and the output arithmetic leave the pipeline's
    // registers to the filters. A batch at most one delay long reads no sample written in it.
    const int32_t batchLength = std::min({kBatchLength, getDelaySamples1(), getDelaySamples2()});

    while (frames > 0) {
        const int32_t stretch =
            std::min({frames, kRingLength - r, kRingLength - w1, kRingLength - w2});
        const float* tap1 = ring1 + r;
        const float* tap2 = ring2 + r;
        float* write1 = ring1 + w1;
        float* write2 = ring2 + w2;
        const auto output = [&](int32_t i, float t1, float t2) {
            pan1.step();
            pan2.step();
            const double heldLeft = Accumulate ? double(outLeft[i]) : 0.0;
            const double heldRight = Accumulate ? double(outRight[i]) : 0.0;
            outLeft[i] = float(heldLeft + (pan1.left * left1) * double(t1) +
                               (pan2.left * left2) * double(t2));
            outRight[i] = float(heldRight + (pan1.right * right1) * double(t1) +
                                (pan2.right * right2) * double(t2));
        };
        if constexpr (Analog) {
            for (int32_t first = 0; first < stretch; first += batchLength) {
                const int32_t length = std::min(batchLength, stretch - first);
                std::array<Frame, kBatchLength> looped;
                for (int32_t i = 0; i < length; ++i) {
                    const double x = in[first + i];
                    looped[i] = Frame{float(fb1 * double(tap1[first + i]) + x),
                                      float(fb2 * double(tap2[first + i]) + x)};
                }
                // The input is read and the taps are not yet overwritten (a line may be a
                // frame short of the ring), so the outputs come here.
                for (int32_t i = first; i < first + length; ++i) output(i, tap1[i], tap2[i]);
                filters.run(
                    length, [&](int32_t i) { return looped[i]; },
                    [&](int32_t i, Frame filtered) {
                        write1[first + i] = filtered[0];
                        write2[first + i] = filtered[1];
                    });
            }
        } else {
            filters.run(
                stretch, [&](int32_t i) { return Frame{in[i]}; },
                [&](int32_t i, Frame filtered) {
                    // A write index never equals the read index, so the taps read before the
                    // writes are the samples the outputs read after them.
                    const float t1 = tap1[i];
                    const float t2 = tap2[i];
                    write1[i] = addBias(float(fb1 * double(t1) + double(filtered[0])));
                    write2[i] = addBias(float(fb2 * double(t2) + double(filtered[0])));
                    output(i, t1, t2);
                });
        }
        in += stretch;
        outLeft += stretch;
        outRight += stretch;
        frames -= stretch;
        r = ringAdvance(r, stretch);
        w1 = ringAdvance(w1, stretch);
        w2 = ringAdvance(w2, stretch);
    }

    filters.storeTo(*highCutFilter, *lowCutFilter);
    pan1.storeTo(*modulator1);
    pan2.storeTo(*modulator2);
    return r;
}

}  // namespace ondrel
