// The stereo audio engine: the mono input feeds two rings with their own feedback, filtered
// on the way in ("digital") or inside both feedback loops ("analog"); each line's tap goes to
// both outputs by its fixed gains and, with auto-pan, by its LFO.
#include <algorithm>
#include <array>

#include "DelayRing.h"
#include "FilterPipeline.h"
#include "FiniteInput.h"
#include "TapeDelay.h"

namespace ondrel {
namespace {

// Frames per batch: long enough that filling and draining the filter pipeline costs little,
// short enough that a batch's working arrays stay in the first-level cache.
constexpr int32_t kBatchLength = 256;

// A line's pan factors for one block. Each block starts them at 1.0; with the LFO on, every
// frame takes its value m for the right output and 2 - m for the left.
class PanSweep {
  public:
    explicit PanSweep(const Modulator& lfo)
        : running(lfo.getDepth() > 0.0f),
          wave(lfo.wave()),
          stepLength(lfo.getStepLength()),
          position(lfo.playhead()) {}

    bool isRunning() const { return running; }

    // Both lines' LFO values m for the next frames; 1.0 for a line whose LFO is off. The
    // playheads are stepped in locals, which the stores of the values cannot alias, and with
    // both LFOs on one loop steps both, so that their chains of additions overlap.
    static void fill(PanSweep& line1, PanSweep& line2, float* m1, float* m2, int32_t frames) {
        if (line1.running && line2.running) {
            Modulator::Playhead at1 = line1.position;
            Modulator::Playhead at2 = line2.position;
            for (int32_t i = 0; i < frames; ++i) {
                m1[i] = line1.step(at1);
                m2[i] = line2.step(at2);
            }
            line1.position = at1;
            line2.position = at2;
        } else {
            line1.fill(m1, frames);
            line2.fill(m2, frames);
        }
    }

    void storeTo(Modulator& lfo) const {
        if (running) lfo.setPlayhead(position);
    }

  private:
    float step(Modulator::Playhead& at) const {
        return Modulator::advance(at.phase, at.index, stepLength, wave);
    }

    void fill(float* m, int32_t frames) {
        if (!running) {
            std::fill_n(m, frames, 1.0f);
            return;
        }
        Modulator::Playhead at = position;
        for (int32_t i = 0; i < frames; ++i) m[i] = step(at);
        position = at;
    }

    const bool running;
    const float* const wave;
    const float stepLength;
    Modulator::Playhead position;
};

// What each line's tap puts on each output at one frame.
struct TapGains {
    double left1, left2, right1, right2;
};

// Frame i of both lines' taps onto the outputs.
template <bool Accumulate>
[[gnu::always_inline]] inline void mixFrame(float* outLeft, float* outRight, int32_t i, double t1,
                                            double t2, const TapGains& g) {
    const double heldLeft = Accumulate ? double(outLeft[i]) : 0.0;
    const double heldRight = Accumulate ? double(outRight[i]) : 0.0;
    outLeft[i] = float(heldLeft + g.left1 * t1 + g.left2 * t2);
    outRight[i] = float(heldRight + g.right1 * t1 + g.right2 * t2);
}

// The taps of frames 0..frames-1 onto the outputs, with gains(i) at frame i. A loop of its
// own, so that the compiler can take several frames per instruction.
template <bool Accumulate, class Gains>
[[gnu::always_inline]] inline void mixTaps(const float* tap1, const float* tap2, float* outLeft,
                                           float* outRight, int32_t frames, Gains&& gains) {
    for (int32_t i = 0; i < frames; ++i)
        mixFrame<Accumulate>(outLeft, outRight, i, tap1[i], tap2[i], gains(i));
}

// Both lines' entering samples through the filters into the rings. A function of its own, so
// that the registers are the filters' alone: what the rest of the block keeps would push the
// histories out to memory.
template <class Filters>
[[gnu::noinline]] void filterIntoRings(Filters& filters, const float* entering1,
                                       const float* entering2, float* write1, float* write2,
                                       int32_t frames) {
    using Frame = typename Filters::Frame;
    Filters local = filters;
    local.run(
        frames,
        [&](int32_t i) {
            return Frame{entering1[i], entering2[i]};
        },
        [&](int32_t i, Frame filtered) {
            write1[i] = filtered[0];
            write2[i] = filtered[1];
        });
    filters = local;
}

}  // namespace

void TapeDelay::renderAdding(float** inputs, float** outputs, int32_t frames) {
    run<true>(inputs, outputs, frames);
}

void TapeDelay::renderReplacing(float** inputs, float** outputs, int32_t frames) {
    run<false>(inputs, outputs, frames);
}

// The placement, the delay lengths and the filter sections are fixed for the block; the loop
// that matches them is chosen once here.
template <bool Accumulate>
void TapeDelay::run(float** inputs, float** outputs, int32_t sampleFrames) {
    withSectionCount(highCutFilter->activeSections(), [&](auto lowPass) {
        withSectionCount(lowCutFilter->activeSections(), [&](auto highPass) {
            readIndex = analogMode ? runLines<Accumulate, true, lowPass, highPass>(
                                         inputs[0], outputs[0], outputs[1], sampleFrames)
                                   : runLines<Accumulate, false, lowPass, highPass>(
                                         inputs[0], outputs[0], outputs[1], sampleFrames);
        });
    });
}

// Runs the frames in batches that end at ring wraps and answers the read index after them.
// A batch at most one delay long reads no sample that it writes, so a batch can take its
// steps one after another over all its frames, each in a loop that the compiler can
// vectorise or that keeps the filters in registers: first everything that reads the input
// (the host may pass the input buffer as an output), then the taps onto the outputs, then the
// ring writes, whose samples a line one frame short of the ring would otherwise read as taps.
template <bool Accumulate, bool Analog, int LowPassSections, int HighPassSections>
int32_t TapeDelay::runLines(const float* in, float* outLeft, float* outRight, int32_t frames) {
    // Analog: line k is channel k-1 of both filters. Digital: only channel 0 runs, on the input.
    using Filters = FilterPipeline<Analog ? 2 : 1, LowPassSections, HighPassSections>;
    using Frame = typename Filters::Frame;
    Filters filters(*highCutFilter, *lowCutFilter);
    PanSweep pan1(*modulator1), pan2(*modulator2);
    float* const ring1 = delayBuffer1.get();
    float* const ring2 = delayBuffer2.get();
    const double fb1 = feedbackGain1;
    const double fb2 = feedbackGain2;
    const TapGains fixed{leftGain1, leftGain2, rightGain1, rightGain2};
    const int32_t delay1 = delaySamples1;
    const int32_t delay2 = delaySamples2;
    const int32_t batchLength = std::min({kBatchLength, delay1, delay2});
    int32_t r = readIndex;
    int32_t w1 = ringAdvance(r, delay1);
    int32_t w2 = ringAdvance(r, delay2);

    while (frames > 0) {
        const int32_t length =
            std::min({frames, batchLength, kRingLength - r, kRingLength - w1, kRingLength - w2});
        const float* tap1 = ring1 + r;
        const float* tap2 = ring2 + r;
        float* write1 = ring1 + w1;
        float* write2 = ring2 + w2;

        // The gains of each frame: fixed while both LFOs are off, so that a loop need not read
        // factors, else from the LFO values of the batch.
        std::array<float, kBatchLength> m1, m2;
        const auto swept = [&](int32_t i) {
            const double right1 = m1[i];
            const double right2 = m2[i];
            return TapGains{(2.0 - right1) * fixed.left1, (2.0 - right2) * fixed.left2,
                            right1 * fixed.right1, right2 * fixed.right2};
        };
        const auto withGains = [&](auto&& body) {
            if (!pan1.isRunning() && !pan2.isRunning()) {
                body([&](int32_t) { return fixed; });
            } else {
                PanSweep::fill(pan1, pan2, m1.data(), m2.data(), length);
                body(swept);
            }
        };
        const auto writeDigital = [&](int32_t i, double y, float t1, float t2) {
            write1[i] = addBias(float(fb1 * double(t1) + y));
            write2[i] = addBias(float(fb2 * double(t2) + y));
        };

        if constexpr (Analog) {
            // Each line's input plus feedback, and the taps onto the outputs in the same pass.
            std::array<float, kBatchLength> entering1, entering2;
            withGains([&](auto&& gains) {
                for (int32_t i = 0; i < length; ++i) {
                    const double x = finiteOrZero(in[i]);
                    const double t1 = tap1[i];
                    const double t2 = tap2[i];
                    entering1[i] = float(fb1 * t1 + x);
                    entering2[i] = float(fb2 * t2 + x);
                    mixFrame<Accumulate>(outLeft, outRight, i, t1, t2, gains(i));
                }
            });
            filterIntoRings(filters, entering1.data(), entering2.data(), write1, write2, length);
        } else if constexpr (LowPassSections + HighPassSections == 0) {
            std::array<float, kBatchLength> biased;
            filters.run(
                length, [&](int32_t i) { return Frame{finiteOrZero(in[i])}; },
                [&](int32_t i, Frame y) { biased[i] = y[0]; });
            withGains([&](auto&& gains) {
                mixTaps<Accumulate>(tap1, tap2, outLeft, outRight, length, gains);
            });
            for (int32_t i = 0; i < length; ++i) writeDigital(i, biased[i], tap1[i], tap2[i]);
        } else {
            // The mono pipeline waits on its sections' latency, and the writes and the outputs
            // ride along in it, with the factors of the LFOs even when they are off: a loop
            // for fixed gains would save nothing here. A tap read before the write at its
            // frame is the sample that frame outputs.
            PanSweep::fill(pan1, pan2, m1.data(), m2.data(), length);
            filters.run(
                length, [&](int32_t i) { return Frame{finiteOrZero(in[i])}; },
                [&](int32_t i, Frame y) {
                    const float t1 = tap1[i];
                    const float t2 = tap2[i];
                    writeDigital(i, y[0], t1, t2);
                    mixFrame<Accumulate>(outLeft, outRight, i, t1, t2, swept(i));
                });
        }

        in += length;
        outLeft += length;
        outRight += length;
        frames -= length;
        r = ringAdvance(r, length);
        w1 = ringAdvance(w1, length);
        w2 = ringAdvance(w2, length);
    }

    filters.storeTo(*highCutFilter, *lowCutFilter);
    pan1.storeTo(*modulator1);
    pan2.storeTo(*modulator2);
    return r;
}

}  // namespace ondrel
