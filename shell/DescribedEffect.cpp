#include "DescribedEffect.h"

#include <cmath>
#include <cstring>
#include <new>

#include "Normalised.h"

namespace ondrel {

DescribedEffect::DescribedEffect(const EffectDescription& description, uint32_t rateGroups,
                                 uint32_t tempoGroups)
    : described(description),
      numParams(description.numParameters),
      rateGroups(rateGroups),
      tempoGroups(tempoGroups),
      values(new (std::nothrow) StoredValue[size_t(numParams) + 1]),
      programValues(new (std::nothrow) StoredValue[size_t(kNumPrograms * numParams)]),
      engineValues(new (std::nothrow) float[size_t(numParams) + 1]()),
      spareValues(new (std::nothrow) float[size_t(numParams) + 1]()) {
    if (!isComplete()) return;
    for (int32_t program = 0; program < kNumPrograms; ++program)
        for (int32_t i = 0; i < numParams; ++i)
            programValues[program * numParams + i].set(parameter(i).defaultValue);
}

bool DescribedEffect::isComplete() const {
    return values && programValues && engineValues && spareValues;
}

uint32_t DescribedEffect::allGroups() const {
    uint32_t groups = rateGroups;
    for (int32_t i = 0; i < numParams; ++i) groups |= parameter(i).affects;
    return groups;
}

// The value goes into the program that was current when the call began, never into one that
// a program change on another thread makes current meanwhile.
void DescribedEffect::setParameter(int32_t index, float value) {
    if (!inRange(index)) return;
    const int32_t program = curProgram.load(std::memory_order_relaxed);
    values[index].set(value);
    programValues[program * numParams + index].set(value);
    mark(parameter(index).affects);
}

void DescribedEffect::setBypass(bool on) {
    values[numParams].set(on ? 1.0f : 0.0f);
    mark(kBypassGroup);
}

// Writers of several values count themselves in and out; update takes the values only while
// none writes and no whole store ended during its copy.
void DescribedEffect::beginWhole() {
    wholeWriters.fetch_add(1, std::memory_order_relaxed);
    std::atomic_thread_fence(std::memory_order_release);
}

void DescribedEffect::endWhole(uint32_t groups) {
    wholeGeneration.fetch_add(1, std::memory_order_release);
    wholeWriters.fetch_sub(1, std::memory_order_release);
    mark(groups);
}

// Reads the program and writes none.
void DescribedEffect::setProgram(int32_t program) {
    if (program < 0 || program >= kNumPrograms) return;
    beginWhole();
    curProgram.store(program, std::memory_order_relaxed);
    for (int32_t i = 0; i < numParams; ++i) values[i].set(programValue(program, i));
    endWhole(allGroups());
}

void DescribedEffect::setValues(const float* newValues, bool bypass) {
    beginWhole();
    const int32_t program = curProgram.load(std::memory_order_relaxed);
    for (int32_t i = 0; i < numParams; ++i) {
        values[i].set(newValues[i]);
        programValues[program * numParams + i].set(newValues[i]);
    }
    values[numParams].set(bypass ? 1.0f : 0.0f);
    endWhole(allGroups() | kBypassGroup);
}

void DescribedEffect::loadPreset(int32_t preset) {
    if (preset < 0 || preset >= described.numPresets()) return;
    beginWhole();
    const int32_t program = curProgram.load(std::memory_order_relaxed);
    for (int32_t i = 0; i < numParams; ++i) {
        if (described.presetKeeps(i)) continue;
        const float value = described.presetValue(preset, i);
        values[i].set(value);
        programValues[program * numParams + i].set(value);
    }
    endWhole(allGroups());
}

// A host sets its rate right after creating the effect: what follows from it follows at once.
void DescribedEffect::setSampleRate(float rate) {
    if (!(std::isfinite(rate) && rate > 0.0f)) return;
    sampleRate.set(rate);
    mark(rateGroups);
}

void DescribedEffect::setHostTempo(double bpm) {
    const double given = std::isfinite(bpm) && bpm > 0.0 ? bpm : 0.0;
    const double held = hostBpm.load(std::memory_order_relaxed);
    if (given == held) return;
    if (given > 0.0 && held > 0.0 && std::fabs(given - held) < kHostTempoStep) return;
    hostBpm.store(given, std::memory_order_relaxed);
    mark(tempoGroups);
}

float DescribedEffect::getParameter(int32_t index) const {
    return inRange(index) ? values[index].get() : 0.0f;
}

void DescribedEffect::setProgramName(const char* name) {
    programNames.set(curProgram.load(std::memory_order_relaxed), name);
}

void DescribedEffect::getProgramName(char* name) const {
    char stored[kProgramNameSize];
    programNames.get(curProgram.load(std::memory_order_relaxed), stored);
    std::strcpy(name, stored);
}

void DescribedEffect::getParameterName(int32_t index, char* text) const {
    if (inRange(index)) std::strcpy(text, parameter(index).name);
}

void DescribedEffect::getParameterLabel(int32_t index, char* label) const {
    if (inRange(index)) std::strcpy(label, parameter(index).label(storedValue(index)));
}

void DescribedEffect::getParameterDisplay(int32_t index, char* text) const {
    if (!inRange(index)) return;
    const ParameterDescription& p = parameter(index);
    if (p.revealedBy != ParameterDescription::kAlwaysShown &&
        clampNormalised(storedValue(p.revealedBy)) < p.revealedFrom)
        std::strcpy(text, kHiddenText);
    else
        p.display(storedValue(index), text);
}

void DescribedEffect::process(float** inputs, float** outputs, int32_t frames) {
    update();
    if (frames > 0) renderAdding(inputs, outputs, frames);
}

void DescribedEffect::processReplacing(float** inputs, float** outputs, int32_t frames) {
    update();
    render(inputs, outputs, frames);
}

// Bounded work: one copy of the values and each marked group once. The copy goes into the
// spare buffer, which becomes the block's only when no whole store overlapped it.
uint32_t DescribedEffect::takeChanges() {
    const uint32_t generation = wholeGeneration.load(std::memory_order_acquire);
    const uint32_t groups = changes.exchange(0, std::memory_order_acquire);
    float* const taken = spareValues.get();
    for (int32_t i = 0; i <= numParams; ++i) taken[i] = values[i].get();
    std::atomic_thread_fence(std::memory_order_acquire);
    if (wholeWriters.load(std::memory_order_acquire) != 0 ||
        wholeGeneration.load(std::memory_order_acquire) != generation) {
        mark(groups);  // half of a whole store: again at the next block
        return 0;
    }
    spareValues.swap(engineValues);
    if (groups & ~kBypassGroup) applyChanges(groups & ~kBypassGroup);
    return groups;
}

}  // namespace ondrel
