// The --list report: the channels and how a file's reach the inputs, every parameter as it
// reads now, then the programs with the current one marked.
#pragma once

#include <cstdio>

#include "HostedPlugin.h"

namespace ondrel::render {

void printParameters(host::HostedPlugin& plugin, std::FILE* out);

}  // namespace ondrel::render
