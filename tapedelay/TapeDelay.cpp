#include "TapeDelay.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>
#include <new>

#include "DelayRing.h"
#include "FilterPlacement.h"
#include "MusicalTime.h"
#include "Normalised.h"

namespace ondrel {
namespace {

constexpr float kHighCutMid = 4000.0f;
constexpr float kLowCutMid = 1000.0f;
constexpr int kInitialStages = 4;

// Both LFOs sweep around 1.0 (offset centred, scale 2) so that a line's two output factors,
// m and 2 - m, always add up to 2. Their own rate is fixed; the effect sets the cycle length.
constexpr signed char kLfoOffsetMode = Modulator::kCentred;
constexpr float kLfoScale = 2.0f;
constexpr float kLfoSampleRate = 44100.0f;
constexpr float kLfoFrequency = 0.15f;

// From 0.5 up a line's pan is an auto-pan width; below it, a fixed position.
constexpr float kAutoPanFrom = 0.5f;

// Programs apply their values in this order of parameter indices.
constexpr int32_t kProgramOrder[] = {
    TapeDelay::kTempo,     TapeDelay::kFine,      TapeDelay::kMeasure,   TapeDelay::kDelay1,
    TapeDelay::kDelay2,    TapeDelay::kFeedback1, TapeDelay::kFeedback2, TapeDelay::kPan1,
    TapeDelay::kPan2,      TapeDelay::kVol1,      TapeDelay::kVol2,      TapeDelay::kWave1,
    TapeDelay::kWave2,     TapeDelay::kSpeed1,    TapeDelay::kSpeed2,    TapeDelay::kHighCutoff,
    TapeDelay::kLowCutoff, TapeDelay::kFilter};
static_assert(std::size(kProgramOrder) == TapeDelay::kNumParams);

// A fixed position runs from hard left (0) through the centre (0.25) to nearly hard right;
// "Vol" 0.5 gives unity on the louder side. In auto-pan both gains are vol and the LFO
// supplies the placement.
void lineGains(float pan, float vol, float& left, float& right) {
    const double v = clampNormalised(vol);
    const float p = clampNormalised(pan);
    if (p >= kAutoPanFrom) {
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
    return p < kAutoPanFrom ? 0.0f : float((double(p) - 0.5) * 2.0);
}

signed char lfoShape(float wave) { return Modulator::shapeFromValue(clampNormalised(wave)); }

}  // namespace

TapeDelay::TapeDelay(audioMasterCallback audioMaster)
    : AudioEffect(audioMaster, kNumPrograms, kNumParams) {
    delayBuffer1.reset(new (std::nothrow) float[kRingLength]);
    delayBuffer2.reset(new (std::nothrow) float[kRingLength]);
    programs.reset(new (std::nothrow) TapeDelayProgram[kNumPrograms]);
    highCutFilter.reset(new (std::nothrow) FilterLP(getSampleRate(), 1, kHighCutMid));
    if (highCutFilter) highCutFilter->setStages(kInitialStages);
    lowCutFilter.reset(new (std::nothrow) FilterHP(getSampleRate(), 1, kLowCutMid));
    if (lowCutFilter) lowCutFilter->setStages(kInitialStages);
    // Each LFO starts as its line's stored wave and pan give it: a change then regenerates its
    // table only when it changes the shape or the depth.
    modulator1.reset(new (std::nothrow)
                         Modulator(kLfoOffsetMode, lfoShape(wave1.get()), kLfoScale, kLfoSampleRate,
                                   kLfoFrequency, lfoDepth(pan1.get())));
    modulator2.reset(new (std::nothrow)
                         Modulator(kLfoOffsetMode, lfoShape(wave2.get()), kLfoScale, kLfoSampleRate,
                                   kLfoFrequency, lfoDepth(pan2.get())));
    // The entry point hands no incomplete effect to the host.
    if (!isComplete()) return;
    setProgram(0);
    setNumInputs(1);
    setNumOutputs(2);
    hasVu(true);
    canProcessReplacing(true);
    setUniqueID(kUniqueId);
    suspend();
}

bool TapeDelay::isComplete() const {
    return delayBuffer1 && delayBuffer2 && programs && highCutFilter && lowCutFilter &&
           modulator1 && modulator2;
}

StoredValue TapeDelay::*TapeDelay::valueField(int32_t index) {
    static constexpr StoredValue TapeDelay::*kFields[kNumParams] = {
        &TapeDelay::tempo,     &TapeDelay::fine,      &TapeDelay::measure,   &TapeDelay::delay1,
        &TapeDelay::feedback1, &TapeDelay::vol1,      &TapeDelay::pan1,      &TapeDelay::wave1,
        &TapeDelay::speed1,    &TapeDelay::delay2,    &TapeDelay::feedback2, &TapeDelay::vol2,
        &TapeDelay::pan2,      &TapeDelay::wave2,     &TapeDelay::speed2,    &TapeDelay::filterMode,
        &TapeDelay::lowCutoff, &TapeDelay::highCutoff};
    return kFields[index];
}

float TapeDelayProgram::*TapeDelay::programField(int32_t index) {
    static constexpr float TapeDelayProgram::*kFields[kNumParams] = {
        &TapeDelayProgram::tempo,      &TapeDelayProgram::fine,      &TapeDelayProgram::measure,
        &TapeDelayProgram::delay1,     &TapeDelayProgram::feedback1, &TapeDelayProgram::vol1,
        &TapeDelayProgram::pan1,       &TapeDelayProgram::wave1,     &TapeDelayProgram::speed1,
        &TapeDelayProgram::delay2,     &TapeDelayProgram::feedback2, &TapeDelayProgram::vol2,
        &TapeDelayProgram::pan2,       &TapeDelayProgram::wave2,     &TapeDelayProgram::speed2,
        &TapeDelayProgram::filterMode, &TapeDelayProgram::lowCutoff, &TapeDelayProgram::highCutoff};
    return kFields[index];
}

// Every change stores its value first and then brings each group the parameter feeds up to
// date, so that calls from several threads at once end as the last values give.
void TapeDelay::setParameter(int32_t index, float value) {
    if (index < 0 || index >= kNumParams) return;
    const float previous = (this->*valueField(index)).exchange(value);
    recordInProgram(index, value);
    const auto gains = [&](ParameterGroup& group, const StoredValue& pan, const StoredValue& vol,
                           float& left, float& right) {
        group.changed([&] { lineGains(pan.get(), vol.get(), left, right); });
    };
    // A table is regenerated only when the shape or the depth changes.
    const auto wave = [&](ParameterGroup& group, Modulator& modulator, const StoredValue& waveValue,
                          const StoredValue& pan, bool reshaped) {
        if (reshaped) group.changed([&] { updateWave(modulator, waveValue, pan); });
    };
    switch (index) {
        case kTempo:
        case kFine:
        case kMeasure:
        case kDelay1:
        case kSpeed1:
        case kDelay2:
        case kSpeed2:
            delayGroup.changed([&] { updateDelays(); });
            break;
        case kFeedback1:
            feedbackGroup1.changed([&] { updateFeedback(feedback1, feedbackGain1); });
            break;
        case kFeedback2:
            feedbackGroup2.changed([&] { updateFeedback(feedback2, feedbackGain2); });
            break;
        case kVol1:
            gains(gainGroup1, pan1, vol1, leftGain1, rightGain1);
            break;
        case kVol2:
            gains(gainGroup2, pan2, vol2, leftGain2, rightGain2);
            break;
        case kPan1:
            wave(waveGroup1, *modulator1, wave1, pan1, lfoDepth(previous) != lfoDepth(value));
            gains(gainGroup1, pan1, vol1, leftGain1, rightGain1);
            break;
        case kPan2:
            wave(waveGroup2, *modulator2, wave2, pan2, lfoDepth(previous) != lfoDepth(value));
            gains(gainGroup2, pan2, vol2, leftGain2, rightGain2);
            break;
        case kWave1:
            wave(waveGroup1, *modulator1, wave1, pan1, lfoShape(previous) != lfoShape(value));
            break;
        case kWave2:
            wave(waveGroup2, *modulator2, wave2, pan2, lfoShape(previous) != lfoShape(value));
            break;
        case kFilter:
        case kLowCutoff:
        case kHighCutoff:
            filterGroup.changed([&] { updateFilters(); });
            break;
    }
}

float TapeDelay::getParameter(int32_t index) {
    if (index < 0 || index >= kNumParams) return 0.0f;
    return (this->*valueField(index)).get();
}

void TapeDelay::updateDelays() {
    const int division = musical::beatDivision(measure.get());
    const int64_t perBeat =
        musical::samplesPerBeat(getSampleRate(), musical::beatsPerMinute(tempo.get(), fine.get()));
    delaySamples1.store(musical::delayLength(musical::delayCount(delay1.get()), perBeat, division),
                        std::memory_order_relaxed);
    delaySamples2.store(musical::delayLength(musical::delayCount(delay2.get()), perBeat, division),
                        std::memory_order_relaxed);
    modulator1->setCycleLength(
        musical::cycleLength(musical::cycleCount(speed1.get()), perBeat, division));
    modulator2->setCycleLength(
        musical::cycleLength(musical::cycleCount(speed2.get()), perBeat, division));
}

void TapeDelay::recordInProgram(int32_t index, float value) {
    programs[curProgram].*programField(index) = value;
}

void TapeDelay::updateFeedback(const StoredValue& feedback, float& gain) {
    gain = clampNormalised(feedback.get());
}

void TapeDelay::updateFilters() {
    analogMode = configureFilters(filterMode.get(), highCutoff.get(), lowCutoff.get(),
                                  getSampleRate(), *highCutFilter, *lowCutFilter);
}

void TapeDelay::updateWave(Modulator& modulator, const StoredValue& wave, const StoredValue& pan) {
    modulator.setWave(lfoShape(wave.get()), lfoDepth(pan.get()));
}

int32_t TapeDelay::getWriteIndex1() const { return ringAdvance(readIndex, getDelaySamples1()); }
int32_t TapeDelay::getWriteIndex2() const { return ringAdvance(readIndex, getDelaySamples2()); }

void TapeDelay::setProgram(int32_t program) {
    curProgram = program;
    const TapeDelayProgram& values = programs[program];
    for (int32_t index : kProgramOrder) setParameter(index, values.*programField(index));
}

void TapeDelay::setProgramName(const char* name) {
    storeProgramName(programs[curProgram].name, name);
}

void TapeDelay::getProgramName(char* name) { std::strcpy(name, programs[curProgram].name); }

float TapeDelay::getVu() {
    const float level = vuLevel;
    vuLevel = 0.0f;
    return level;
}

// A host sets its rate right after creating the effect: delays, LFO cycles and cutoffs
// follow at once.
void TapeDelay::setSampleRate(float rate) {
    if (!(std::isfinite(rate) && rate > 0.0f)) return;
    AudioEffect::setSampleRate(rate);
    filterGroup.changed([&] { updateFilters(); });
    delayGroup.changed([&] { updateDelays(); });
}

void TapeDelay::suspend() {
    std::fill_n(delayBuffer1.get(), kRingLength, 0.0f);
    std::fill_n(delayBuffer2.get(), kRingLength, 0.0f);
}

}  // namespace ondrel
