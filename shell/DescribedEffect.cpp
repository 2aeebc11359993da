/*
 * Keeps a live array of parameter values beside a full set for each program, all of them atomics,
 * so host calls need no lock. A setter stores first and marks the groups afterwards; mark releases
 * and takeChanges acquires, so a block that finds a bit also finds the values stored before it.
 * The parameter getters read the live array and the table.
 */
#include "DescribedEffect.h"

#include <cmath>
#include <cstring>
#include <new>

#include "Normalised.h"

namespace ondrel {

DescribedEffect::DescribedEffect(audioMasterCallback audioMaster,
                                 const ParameterDescription* parameters, int32_t numParams,
                                 uint32_t rateGroups)
    : AudioEffect(audioMaster, kNumPrograms, numParams),
      parameters(parameters),
      rateGroups(rateGroups),
      values(new (std::nothrow) StoredValue[size_t(numParams)]),
      programValues(new (std::nothrow) StoredValue[size_t(kNumPrograms * numParams)]),
      programNames(new (std::nothrow) char[kNumPrograms][kProgramNameSize]) {
    // An array is null when memory ran short. Nothing may be written then; createEffect asks
    // isComplete and deletes the object.
    if (!isComplete()) return;
    for (int32_t program = 0; program < kNumPrograms; ++program) {
        for (int32_t i = 0; i < numParams; ++i)
            programValues[program * numParams + i].set(parameters[i].defaultValue);
        std::strcpy(programNames[program], "Default");
    }
}

// The value goes into the program that was current when the call began, never into one that
// a program change on another thread makes current meanwhile.
void DescribedEffect::setParameter(int32_t index, float value) {
    if (!inRange(index)) return;
    const int32_t program = curProgram.load(std::memory_order_relaxed);
    values[index].set(value);
    programValues[program * numParams + index].set(value);
    mark(parameters[index].affects);
}

// Reads the program and writes none.
void DescribedEffect::setProgram(int32_t program) {
    if (program < 0 || program >= kNumPrograms) return;
    curProgram.store(program, std::memory_order_relaxed);
    uint32_t affected = 0;
    for (int32_t i = 0; i < numParams; ++i) {
        values[i].set(programValue(program, i));
        affected |= parameters[i].affects;
    }
    // One mark after the loop, so this call never announces a program that is only half copied
    // into the live values.
    mark(affected);
}

// A host sets its rate right after creating the effect: what follows from it follows at once.
void DescribedEffect::setSampleRate(float rate) {
    // Zero, negative, infinite and NaN rates are dropped: the old rate stays and no group is
    // marked.
    if (!(std::isfinite(rate) && rate > 0.0f)) return;
    AudioEffect::setSampleRate(rate);
    mark(rateGroups);
}

float DescribedEffect::getParameter(int32_t index) {
    return inRange(index) ? values[index].get() : 0.0f;
}

void DescribedEffect::setProgramName(const char* name) {
    storeProgramName(programNames[curProgram.load(std::memory_order_relaxed)], name);
}

void DescribedEffect::getProgramName(char* name) {
    // A stored name has up to 35 characters, so name must have room for kProgramNameSize bytes.
    std::strcpy(name, programNames[curProgram.load(std::memory_order_relaxed)]);
}

void DescribedEffect::getParameterName(int32_t index, char* text) {
    if (inRange(index)) std::strcpy(text, parameters[index].name);
}

void DescribedEffect::getParameterLabel(int32_t index, char* label) {
    if (inRange(index)) std::strcpy(label, parameters[index].label(value(index)));
}

void DescribedEffect::getParameterDisplay(int32_t index, char* text) {
    if (!inRange(index)) return;
    const ParameterDescription& p = parameters[index];
    // With revealedFrom at 0.5, a controlling value of 0.49 gives the dashes and 0.5 the real
    // text. NaN clamps to 0.
    if (p.revealedBy != ParameterDescription::kAlwaysShown &&
        clampNormalised(value(p.revealedBy)) < p.revealedFrom)
        std::strcpy(text, kHiddenText);
    else
        p.display(value(index), text);
}

float DescribedEffect::getVu() {
    const float level = vuLevel;
    vuLevel = 0.0f;
    return level;
}

}  // namespace ondrel
