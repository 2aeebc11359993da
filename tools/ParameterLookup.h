// Finds a parameter the way the user names it on the command line.
#pragma once

#include <cstdint>
#include <string>

#include "Plugin.h"

namespace ondrel::render {

// The parameter's name as the host shows it, without its padding and in any case, or its index.
// Throws CommandLineError suggesting the closest names when nothing matches, and listing the
// indices when several parameters have the name.
int32_t findParameter(const host::Plugin& plugin, const std::string& nameOrIndex);

// A name without the blanks plug-ins pad it with.
std::string trimmed(const std::string& text);

}  // namespace ondrel::render
