#include "TapeDelayCI.h"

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

// Programs apply their values in this order of parameter indices.
constexpr int32_t kProgramOrder[] = {
    TapeDelayCI::kTempo,      TapeDelayCI::kFine,      TapeDelayCI::kMeasure,
    TapeDelayCI::kDelay,      TapeDelayCI::kFeedback,  TapeDelayCI::kMix,
    TapeDelayCI::kHighCutoff, TapeDelayCI::kLowCutoff, TapeDelayCI::kFilter};
static_assert(std::size(kProgramOrder) == TapeDelayCI::kNumParams);

// Mix: a plateau around the middle keeps both signals at full level.
constexpr double kMixPlateauLow = 0.495;
constexpr double kMixPlateauHigh = 0.505;

}  // namespace

TapeDelayCI::TapeDelayCI(audioMasterCallback audioMaster)
    : AudioEffect(audioMaster, kNumPrograms, kNumParams) {
    delayBuffer.reset(new (std::nothrow) float[kRingLength]);
    programs.reset(new (std::nothrow) TapeDelayCIProgram[kNumPrograms]);
    highCutFilter.reset(new (std::nothrow) FilterLP(getSampleRate(), 1, kHighCutMid));
    lowCutFilter.reset(new (std::nothrow) FilterHP(getSampleRate(), 1, kLowCutMid));
    // The entry point hands no incomplete effect to the host.
    if (!isComplete()) return;
    highCutFilter->setStages(kInitialStages);
    lowCutFilter->setStages(kInitialStages);
    setProgram(0);
    setNumInputs(1);
    setNumOutputs(1);
    hasVu(true);
    canProcessReplacing(true);
    setUniqueID(kUniqueId);
    suspend();
}

bool TapeDelayCI::isComplete() const {
    return highCutFilter && lowCutFilter && programs && delayBuffer;
}

StoredValue TapeDelayCI::*TapeDelayCI::valueField(int32_t index) {
    static constexpr StoredValue TapeDelayCI::*kFields[kNumParams] = {
        &TapeDelayCI::tempo,      &TapeDelayCI::fine,      &TapeDelayCI::measure,
        &TapeDelayCI::delay,      &TapeDelayCI::feedback,  &TapeDelayCI::mix,
        &TapeDelayCI::filterMode, &TapeDelayCI::lowCutoff, &TapeDelayCI::highCutoff};
    return kFields[index];
}

float TapeDelayCIProgram::*TapeDelayCI::programField(int32_t index) {
    static constexpr float TapeDelayCIProgram::*kFields[kNumParams] = {
        &TapeDelayCIProgram::tempo,      &TapeDelayCIProgram::fine,
        &TapeDelayCIProgram::measure,    &TapeDelayCIProgram::delay,
        &TapeDelayCIProgram::feedback,   &TapeDelayCIProgram::mix,
        &TapeDelayCIProgram::filterMode, &TapeDelayCIProgram::lowCutoff,
        &TapeDelayCIProgram::highCutoff};
    return kFields[index];
}

// Every change stores its value first and then brings its group up to date, so that calls
// from several threads at once end as the last values give.
void TapeDelayCI::setParameter(int32_t index, float value) {
    if (index < 0 || index >= kNumParams) return;
    (this->*valueField(index)).set(value);
    recordInProgram(index, value);
    switch (index) {
        case kTempo:
        case kFine:
        case kMeasure:
        case kDelay:
            delayGroup.changed([&] { updateDelay(); });
            break;
        case kFeedback:
            feedbackGroup.changed([&] { updateFeedback(); });
            break;
        case kMix:
            mixGroup.changed([&] { updateMix(); });
            break;
        case kFilter:
        case kLowCutoff:
        case kHighCutoff:
            filterGroup.changed([&] { updateFilters(); });
            break;
    }
}

float TapeDelayCI::getParameter(int32_t index) {
    if (index < 0 || index >= kNumParams) return 0.0f;
    return (this->*valueField(index)).get();
}

void TapeDelayCI::updateDelay() {
    const int64_t perBeat =
        musical::samplesPerBeat(getSampleRate(), musical::beatsPerMinute(tempo.get(), fine.get()));
    delaySamples.store(musical::delayLength(musical::delayCount(delay.get()), perBeat,
                                            musical::beatDivision(measure.get())),
                       std::memory_order_relaxed);
}

void TapeDelayCI::updateMix() {
    const double m = clampNormalised(mix.get());
    if (m < kMixPlateauLow) {
        dryGain = float(2.0 * m);
        wetGain = 1.0f;
    } else if (m <= kMixPlateauHigh) {
        dryGain = 1.0f;
        wetGain = 1.0f;
    } else {
        dryGain = 1.0f;
        wetGain = float(2.0 * (1.0 - m));
    }
}

void TapeDelayCI::recordInProgram(int32_t index, float value) {
    programs[curProgram].*programField(index) = value;
}

void TapeDelayCI::updateFeedback() { feedbackGain = clampNormalised(feedback.get()); }

void TapeDelayCI::updateFilters() {
    analogMode = configureFilters(filterMode.get(), highCutoff.get(), lowCutoff.get(),
                                  getSampleRate(), *highCutFilter, *lowCutFilter);
}

int32_t TapeDelayCI::getWriteIndex() const { return ringAdvance(readIndex, getDelaySamples()); }

void TapeDelayCI::setProgram(int32_t program) {
    curProgram = program;
    const TapeDelayCIProgram& values = programs[program];
    for (int32_t index : kProgramOrder) setParameter(index, values.*programField(index));
}

void TapeDelayCI::setProgramName(const char* name) {
    storeProgramName(programs[curProgram].name, name);
}

void TapeDelayCI::getProgramName(char* name) { std::strcpy(name, programs[curProgram].name); }

float TapeDelayCI::getVu() {
    const float level = vuLevel;
    vuLevel = 0.0f;
    return level;
}

// A host sets its rate right after creating the effect: delay and cutoffs follow at once.
void TapeDelayCI::setSampleRate(float rate) {
    if (!(std::isfinite(rate) && rate > 0.0f)) return;
    AudioEffect::setSampleRate(rate);
    filterGroup.changed([&] { updateFilters(); });
    delayGroup.changed([&] { updateDelay(); });
}

void TapeDelayCI::suspend() { std::fill_n(delayBuffer.get(), kRingLength, 0.0f); }

}  // namespace ondrel
