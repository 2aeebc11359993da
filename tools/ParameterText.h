// Finds the normalised value of a parameter from the text the plug-in shows for it.
#pragma once

#include <cstdint>
#include <string>

#include "Plugin.h"

namespace ondrel::render {

// The value at which parameter index shows text, with or without its label, ignoring case and
// blanks: the exact text where one matches (enumerations such as "TRI"), else the value whose
// number is nearest (numbers such as "200 Hz" or "55%", a k before the unit meaning thousands).
// Answers the middle of the values that show it. The parameter reads as before afterwards.
// Our own effects' parameters are read from their description instead: a choice takes only its
// exact text, whatever the other settings hide, and a number the value whose display shows it.
// Throws CommandLineError, listing what the parameter can show, when no value shows text.
float valueShowing(host::Plugin& plugin, int32_t index, const std::string& text);

}  // namespace ondrel::render
