#include "TapeDelayCI.h"

#include <algorithm>
#include <new>

#include "DelayRing.h"
#include "EchoTail.h"
#include "FilterPlacement.h"
#include "MusicalTime.h"
#include "Normalised.h"

namespace ondrel {
namespace {

constexpr int kInitialStages = 4;

}  // namespace

TapeDelayCI::TapeDelayCI(audioMasterCallback audioMaster)
    : DescribedEffect(audioMaster, kParameters, kNumParams, kDelayLength | kFilters) {
    delayBuffer.reset(new (std::nothrow) float[kRingLength]);
    highCutFilter.reset(new (std::nothrow) FilterLP(getSampleRate(), 1, kHighCutMid));
    lowCutFilter.reset(new (std::nothrow) FilterHP(getSampleRate(), 1, kLowCutMid));
    // The entry point hands no incomplete effect to the host.
    if (!isComplete()) return;
    highCutFilter->setStages(kInitialStages);
    lowCutFilter->setStages(kInitialStages);
    setProgram(0);
    // No other thread knows the effect yet: program 0's derived values are computed here.
    applyChanges();
    setNumInputs(1);
    setNumOutputs(1);
    hasVu(true);
    canProcessReplacing(true);
    setUniqueID(kUniqueId);
    suspend();
}

bool TapeDelayCI::isComplete() const {
    return DescribedEffect::isComplete() && highCutFilter && lowCutFilter && delayBuffer;
}

// Bounded work: each marked group once, from the stored values alone.
void TapeDelayCI::applyChanges() {
    const uint32_t changed = takeChanges();
    if (changed == 0) return;
    if (changed & kDelayLength) updateDelay();
    if (changed & kFeedbackGain) feedbackGain = clampNormalised(value(kFeedback));
    if (changed & kMixGains) {
        const tapedelayci::MixGains gains = tapedelayci::mixGains(value(kMix));
        wetGain = gains.wet;
        dryGain = gains.dry;
    }
    if (changed & kFilters)
        analogMode = configureFilters(value(kFilter), value(kHighCutoff), value(kLowCutoff),
                                      getSampleRate(), *highCutFilter, *lowCutFilter);
}

int32_t TapeDelayCI::delayLength() const {
    const int64_t perBeat = musical::samplesPerBeat(
        sampleRate.get(), musical::beatsPerMinute(value(kTempo), value(kFine)));
    return musical::delayLength(musical::delayCount(value(kDelay)), perBeat,
                                musical::beatDivision(value(kMeasure)));
}

void TapeDelayCI::updateDelay() { delaySamples = delayLength(); }

// The dry path ends with the input; the echoes carry the wet gain.
int64_t TapeDelayCI::tailFrames() const {
    return echoTailFrames(delayLength(), tapedelayci::mixGains(value(kMix)).wet,
                          clampNormalised(value(kFeedback)));
}

int32_t TapeDelayCI::getWriteIndex() { return ringAdvance(readIndex, getDelaySamples()); }

void TapeDelayCI::suspend() { std::fill_n(delayBuffer.get(), kRingLength, 0.0f); }

}  // namespace ondrel
