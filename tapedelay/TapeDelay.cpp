#include "TapeDelay.h"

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

// Both LFOs sweep around 1.0 (offset centred, scale 2) so that a line's two output factors,
// m and 2 - m, always add up to 2. Their own rate is fixed; the effect sets the cycle length.
constexpr signed char kLfoOffsetMode = Modulator::kCentred;
constexpr float kLfoScale = 2.0f;
constexpr float kLfoSampleRate = 44100.0f;
constexpr float kLfoFrequency = 0.15f;

// A fixed position runs from hard left (0) through the centre (0.25) to nearly hard right;
// "Vol" 0.5 gives unity on the louder side. In auto-pan both gains are vol and the LFO
// supplies the placement.
void lineGains(float pan, float vol, float& left, float& right) {
    const double v = clampNormalised(vol);
    const float p = clampNormalised(pan);
    if (p >= tapedelay::kAutoPanFrom) {
        left = right = float(v);
        return;
    }
    const double x = 2.0 * double(p);
    double l = 1.0;
    double r = 1.0;
    if (x < 0.5)
        r = 2.0 * x;
    else
        l = 1.0 - (x - 0.5) * 2.0;
    left = float(l * (2.0 * v));
    right = float(r * (2.0 * v));
}

// Below 0.5 the LFO is off (depth 0); from 0.5 up its depth is the auto-pan width.
float lfoDepth(float pan) {
    const float p = clampNormalised(pan);
    return p < tapedelay::kAutoPanFrom ? 0.0f : float((double(p) - 0.5) * 2.0);
}

signed char lfoShape(float wave) { return Modulator::shapeFromValue(clampNormalised(wave)); }

// A table is regenerated only when its shape or depth changes.
void updateWave(Modulator& modulator, float wave, float pan) {
    const signed char shape = lfoShape(wave);
    const float depth = lfoDepth(pan);
    if (shape != modulator.getShape() || depth != modulator.getDepth())
        modulator.setWave(shape, depth);
}

}  // namespace

TapeDelay::TapeDelay() : DescribedEffect(kDescription, kDelays | kFilters, kDelays) {
    static_assert(kNumParams == kDescription.numParameters);
    delayBuffer1.reset(new (std::nothrow) float[kRingLength]);
    delayBuffer2.reset(new (std::nothrow) float[kRingLength]);
    highCutFilter.reset(new (std::nothrow) FilterLP(getSampleRate(), 1, kHighCutMid));
    lowCutFilter.reset(new (std::nothrow) FilterHP(getSampleRate(), 1, kLowCutMid));
    // Each LFO starts as its line's default wave and pan give it, so that applying program 0
    // regenerates no table.
    modulator1.reset(new (std::nothrow) Modulator(
        kLfoOffsetMode, lfoShape(kParameters[kWave1].defaultValue), kLfoScale, kLfoSampleRate,
        kLfoFrequency, lfoDepth(kParameters[kPan1].defaultValue)));
    modulator2.reset(new (std::nothrow) Modulator(
        kLfoOffsetMode, lfoShape(kParameters[kWave2].defaultValue), kLfoScale, kLfoSampleRate,
        kLfoFrequency, lfoDepth(kParameters[kPan2].defaultValue)));
    // The entry point hands no incomplete effect to the host.
    if (!isComplete()) return;
    highCutFilter->setStages(kInitialStages);
    lowCutFilter->setStages(kInitialStages);
    setProgram(0);
    // No other thread knows the effect yet: program 0's derived values are computed here.
    update();
    suspend();
}

bool TapeDelay::isComplete() const {
    return DescribedEffect::isComplete() && delayBuffer1 && delayBuffer2 && highCutFilter &&
           lowCutFilter && modulator1 && modulator2;
}

// Bounded work: each marked group once, from the block's values alone.
void TapeDelay::applyChanges(uint32_t changed) {
    if (changed & kDelays) updateDelays();
    if (changed & kFeedback1Gain) feedbackGain1 = clampNormalised(value(kFeedback1));
    if (changed & kFeedback2Gain) feedbackGain2 = clampNormalised(value(kFeedback2));
    if (changed & kGains1) lineGains(value(kPan1), value(kVol1), leftGain1, rightGain1);
    if (changed & kGains2) lineGains(value(kPan2), value(kVol2), leftGain2, rightGain2);
    if (changed & kLfo1) updateWave(*modulator1, value(kWave1), value(kPan1));
    if (changed & kLfo2) updateWave(*modulator2, value(kWave2), value(kPan2));
    if (changed & kFilters) updateFilters();
}

template <class Values>
TapeDelay::DelayLengths TapeDelay::delayLengths(Values valueOf) const {
    DelayLengths d;
    d.division = musical::beatDivision(valueOf(kMeasure));
    d.perBeat = musical::samplesPerBeat(getSampleRate(),
                                        musical::followedTempo(valueOf(kTempo), valueOf(kFine),
                                                               valueOf(kHostTempo), hostTempo()));
    d.line1 = musical::delayLength(musical::delayCount(valueOf(kDelay1)), d.perBeat, d.division);
    d.line2 = musical::delayLength(musical::delayCount(valueOf(kDelay2)), d.perBeat, d.division);
    return d;
}

void TapeDelay::updateDelays() {
    const DelayLengths d = delayLengths([this](int32_t i) { return value(i); });
    delaySamples1 = d.line1;
    delaySamples2 = d.line2;
    modulator1->setCycleLength(
        musical::cycleLength(musical::cycleCount(value(kSpeed1)), d.perBeat, d.division));
    modulator2->setCycleLength(
        musical::cycleLength(musical::cycleCount(value(kSpeed2)), d.perBeat, d.division));
}

// A line's louder side has at most twice its "Vol", fixed or swept by the LFO.
int64_t TapeDelay::tailFrames() const {
    const auto stored = [this](int32_t i) { return storedValue(i); };
    const DelayLengths d = delayLengths(stored);
    const int64_t tail1 = echoTailFrames(d.line1, 2.0 * double(clampNormalised(stored(kVol1))),
                                         clampNormalised(stored(kFeedback1)));
    const int64_t tail2 = echoTailFrames(d.line2, 2.0 * double(clampNormalised(stored(kVol2))),
                                         clampNormalised(stored(kFeedback2)));
    if (tail1 == kEndlessTail || tail2 == kEndlessTail) return kEndlessTail;
    return std::max(tail1, tail2);
}

void TapeDelay::updateFilters() {
    analogMode = configureFilters(value(kFilter), value(kHighCutoff), value(kLowCutoff),
                                  getSampleRate(), *highCutFilter, *lowCutFilter);
}

int32_t TapeDelay::getWriteIndex1() { return ringAdvance(readIndex, getDelaySamples1()); }
int32_t TapeDelay::getWriteIndex2() { return ringAdvance(readIndex, getDelaySamples2()); }

void TapeDelay::suspend() {
    std::fill_n(delayBuffer1.get(), kRingLength, 0.0f);
    std::fill_n(delayBuffer2.get(), kRingLength, 0.0f);
}

}  // namespace ondrel
