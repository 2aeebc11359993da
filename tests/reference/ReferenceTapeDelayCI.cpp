/*
 * Renders one channel through a single delay ring, frame by frame, and mixes the dry input with
 * the delayed signal. The state is copied from an effect once and then carried from run to run,
 * while settings are fetched from that effect at each run, so it must outlive this object.
 */
#include "ReferenceTapeDelayCI.h"

#include "DelayRing.h"
#include "Normalised.h"

namespace ondrel::reference {
namespace {

constexpr double kBias = 1e-35;

int32_t advance(int32_t index) { return index + 1 == kRingLength ? 0 : index + 1; }

}  // namespace

ReferenceTapeDelayCI::ReferenceTapeDelayCI(TapeDelayCI& effect)
    : settings(effect),
      delayBuffer(effect.getDelayBuffer(), effect.getDelayBuffer() + kRingLength),
      r(effect.getReadIndex()),
      highCutFilter(effect.getHighCutFilter()),
      lowCutFilter(effect.getLowCutFilter()) {}

void ReferenceTapeDelayCI::run(const float* in, float* out, int32_t frames, bool accumulate) {
    if (frames <= 0) return;
    highCutFilter.takeSettings(settings.getHighCutFilter());
    lowCutFilter.takeSettings(settings.getLowCutFilter());
    const bool analog = settings.isAnalog();
    const double feedback = clampNormalised(settings.getParameter(TapeDelayCI::kFeedback));
    const double wet = settings.getWetGain();
    const double dry = settings.getDryGain();
    // Both indexes advance once per frame, so this distance holds for the whole block.
    int32_t w = (r + settings.getDelaySamples()) % kRingLength;
    float* const ring = delayBuffer.data();

    for (int32_t i = 0; i < frames; ++i) {
        const float x = in[i];
        if (analog) {
            // Filtering the cell after the feedback is added puts the filters inside the loop; the
            // other branch filters only the input.
            ring[w] = float(double(x) + feedback * double(ring[r]));
            highCutFilter.processSample(ring[w], 0);
            lowCutFilter.processSample(ring[w], 0);
        } else {
            float y = x;
            highCutFilter.processSample(y, 0);
            lowCutFilter.processSample(y, 0);
            ring[w] = float(double(y) + feedback * double(ring[r]));
            // A separate step, since the bias is added after the sum has been rounded to float.
            ring[w] = float(double(ring[w]) + kBias);
        }
        w = advance(w);
        if (accumulate)
            out[i] = float(double(out[i]) + dry * double(x) + wet * double(ring[r]));
        else
            out[i] = float(dry * double(x) + wet * double(ring[r]));
        r = advance(r);
    }
}

}  // namespace ondrel::reference
