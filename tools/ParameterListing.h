// The --list report: the channels and how a file's reach the inputs, every parameter as it
// reads now, then the programs with the current one marked, and our effects' presets.
#pragma once

#include <cstdio>

#include "Plugin.h"

namespace ondrel::render {

void printParameters(host::Plugin& plugin, std::FILE* out);

}  // namespace ondrel::render
