/*
 * Renders a mono input through two delay rings into left and right, one frame at a time, on its
 * own copy of an effect's state. Each run takes the current settings from the live effect, then
 * continues from the read index, rings, filter histories and LFO positions the previous run left.
 * The effect must therefore outlive this object, and both must be given the same blocks for their
 * states to stay comparable.
 */
#include "ReferenceTapeDelay.h"

#include "DelayRing.h"
#include "Normalised.h"

namespace ondrel::reference {
namespace {

constexpr double kBias = 1e-35;

int32_t advance(int32_t index) { return index + 1 == kRingLength ? 0 : index + 1; }

}  // namespace

ReferenceLfo::ReferenceLfo(const Modulator& modulator)
    : phase(modulator.getPhase()), index(modulator.getIndex()) {}

float ReferenceLfo::tick(const Modulator& modulator) {
    phase = phase + 1.0f;
    // Subtracting the step length keeps the fraction: with a length of 2.5, phase 2.0 goes to 3.0
    // and then to 0.5. A tick moves at most one table entry.
    if (!(phase < modulator.getStepLength())) {
        phase = phase - modulator.getStepLength();
        index = index + 1;
        if (index == Modulator::kTableSize) index = 0;
    }
    return modulator.entry(index);
}

ReferenceTapeDelay::ReferenceTapeDelay(TapeDelay& effect)
    : settings(effect),
      delayBuffer1(effect.getDelayBuffer1(), effect.getDelayBuffer1() + kRingLength),
      delayBuffer2(effect.getDelayBuffer2(), effect.getDelayBuffer2() + kRingLength),
      r(effect.getReadIndex()),
      highCutFilter(effect.getHighCutFilter()),
      lowCutFilter(effect.getLowCutFilter()),
      modulator1(effect.getModulator1()),
      modulator2(effect.getModulator2()) {}

void ReferenceTapeDelay::run(const float* in, float* left, float* right, int32_t frames,
                             bool accumulate) {
    if (frames <= 0) return;
    highCutFilter.takeSettings(settings.getHighCutFilter());
    lowCutFilter.takeSettings(settings.getLowCutFilter());
    const bool analog = settings.isAnalog();
    const double feedback1 = clampNormalised(settings.getParameter(TapeDelay::kFeedback1));
    const double feedback2 = clampNormalised(settings.getParameter(TapeDelay::kFeedback2));
    const Modulator& lfo1 = settings.getModulator1();
    const Modulator& lfo2 = settings.getModulator2();
    // The write index leads the read index by the delay. It is worked out anew for each block, so
    // a changed delay length applies from the next run.
    int32_t w1 = (r + settings.getDelaySamples1()) % kRingLength;
    int32_t w2 = (r + settings.getDelaySamples2()) % kRingLength;
    float* const ring1 = delayBuffer1.data();
    float* const ring2 = delayBuffer2.data();
    double leftFactor1 = 1.0, rightFactor1 = 1.0;
    double leftFactor2 = 1.0, rightFactor2 = 1.0;

    for (int32_t i = 0; i < frames; ++i) {
        const float x = in[i];
        // An LFO of zero depth is not ticked and its factors stay 1. Otherwise the two sides
        // mirror each other: an entry of 1.2 gives right 1.2 and left 0.8.
        if (lfo1.getDepth() > 0.0f) {
            const double m1 = modulator1.tick(lfo1);
            rightFactor1 = m1;
            leftFactor1 = 2.0 - m1;
        }
        if (lfo2.getDepth() > 0.0f) {
            const double m2 = modulator2.tick(lfo2);
            rightFactor2 = m2;
            leftFactor2 = 2.0 - m2;
        }
        if (analog) {
            // In analog mode the filters work on the ring cell itself, so each repeat is filtered
            // again.
            ring1[w1] = float(feedback1 * double(ring1[r]) + double(x));
            ring2[w2] = float(feedback2 * double(ring2[r]) + double(x));
            highCutFilter.processPair(ring1[w1], ring2[w2]);
            lowCutFilter.processPair(ring1[w1], ring2[w2]);
            w1 = advance(w1);
            w2 = advance(w2);
        } else {
            // In digital mode the input is filtered once, on channel 0, before it enters the
            // rings; the feedback bypasses the filters.
            float y = x;
            highCutFilter.processSample(y, 0);
            lowCutFilter.processSample(y, 0);
            ring1[w1] = float(feedback1 * double(ring1[r]) + double(y));
            ring1[w1] = float(double(ring1[w1]) + kBias);
            w1 = advance(w1);
            ring2[w2] = float(feedback2 * double(ring2[r]) + double(y));
            ring2[w2] = float(double(ring2[w2]) + kBias);
            w2 = advance(w2);
        }
        // Read after the writes: with a delay of 0 both indexes meet, and the new sample is heard
        // at once.
        const double t1 = ring1[r];
        const double t2 = ring2[r];
        const double heldLeft = accumulate ? double(left[i]) : 0.0;
        const double heldRight = accumulate ? double(right[i]) : 0.0;
        left[i] = float(heldLeft + (leftFactor1 * settings.getLeftGain1()) * t1 +
                        (leftFactor2 * settings.getLeftGain2()) * t2);
        right[i] = float(heldRight + (rightFactor1 * settings.getRightGain1()) * t1 +
                         (rightFactor2 * settings.getRightGain2()) * t2);
        r = advance(r);
    }
}

}  // namespace ondrel::reference
