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

TapeDelayCI::TapeDelayCI()
    : DescribedEffect(kDescription, kDelayLength | kFilters, kDelayLength) {
    static_assert(kNumParams == kDescription.numParameters);
    delayBuffer.reset(new (std::nothrow) float[kRingLength]);
    highCutFilter.reset(new (std::nothrow) FilterLP(getSampleRate(), 1, kHighCutMid));
    lowCutFilter.reset(new (std::nothrow) FilterHP(getSampleRate(), 1, kLowCutMid));
    // The entry point hands no incomplete effect to the host.
    if (!isComplete()) return;
    highCutFilter->setStages(kInitialStages);
    lowCutFilter->setStages(kInitialStages);
    setProgram(0);
    // No other thread knows the effect yet: program 0's derived values are computed here.
    update();
    suspend();
}

bool TapeDelayCI::isComplete() const {
    return DescribedEffect::isComplete() && highCutFilter && lowCutFilter && delayBuffer;
}

// Bounded work: each marked group once, from the block's values alone.
void TapeDelayCI::applyChanges(uint32_t changed) {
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

template <class Values>
int32_t TapeDelayCI::delayLength(Values valueOf) const {
    const int64_t perBeat = musical::samplesPerBeat(
        getSampleRate(), musical::followedTempo(valueOf(kTempo), valueOf(kFine), valueOf(kHostTempo),
                                              hostTempo()));
    return musical::delayLength(musical::delayCount(valueOf(kDelay)), perBeat,
                                musical::beatDivision(valueOf(kMeasure)));
}

void TapeDelayCI::updateDelay() {
    delaySamples = delayLength([this](int32_t i) { return value(i); });
}

// The dry path ends with the input; the echoes carry the wet gain.
int64_t TapeDelayCI::tailFrames() const {
    const auto stored = [this](int32_t i) { return storedValue(i); };
    return echoTailFrames(delayLength(stored), tapedelayci::mixGains(stored(kMix)).wet,
                          clampNormalised(stored(kFeedback)));
}

int32_t TapeDelayCI::getWriteIndex() { return ringAdvance(readIndex, getDelaySamples()); }

void TapeDelayCI::suspend() { std::fill_n(delayBuffer.get(), kRingLength, 0.0f); }

}  // namespace ondrel
