// The texts of every format but VST 2, one rule for all of them: no padding, and the label
// (the VST 2 host's unit) after the value, so that "120 bpm" and "12 dB analog" read the same
// in VST 3, CLAP and LV2. Any thread: no allocation, lock or system call.
#pragma once

#include <cstddef>

#include "ParameterDescription.h"

namespace ondrel {

// True when the label depends on the value (Filter's "digital"/"analog"): it is then no unit.
bool labelVaries(const ParameterDescription& parameter);

// Each writes at most capacity bytes, terminator included; capacity 0 writes nothing.
// The name without its blanks.
void writeTitle(const ParameterDescription& parameter, char* text, std::size_t capacity);
// The label when it is the same for every value, else nothing.
void writeUnit(const ParameterDescription& parameter, char* text, std::size_t capacity);
// The display of the value, then its label after one blank when it has one.
void writeValueText(const ParameterDescription& parameter, float value, char* text,
                    std::size_t capacity);

}  // namespace ondrel
