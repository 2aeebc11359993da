// The --list report: every parameter as it reads now, then the programs.
#pragma once

#include <cstdio>

#include "Plugin.h"

namespace ondrel::render {

void printParameters(host::Plugin& plugin, std::FILE* out);

}  // namespace ondrel::render
