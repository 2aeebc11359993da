// A parameter's text for a CLAP host, and the value for a text, from the description alone.
// Main thread, but written as the other text operations are: no allocation, lock or system call.
#pragma once

#include <cstdint>

#include "ParameterDescription.h"

namespace ondrel::clap {

// The display without its padding; a choice adds its label where the labels tell the steps
// apart ("12 dB analog"). The text is cut to fit capacity, terminator included. False when
// capacity is 0.
bool writeText(const ParameterDescription& parameter, float normalised, char* text,
               uint32_t capacity);

// The bypass parameter's texts.
bool writeBypassText(bool on, char* text, uint32_t capacity);
bool bypassForText(const char* text, bool& on);

}  // namespace ondrel::clap
