// The --list report: every parameter as it reads now, then the programs.
#pragma once

#include <cstdio>

#include "HostedPlugin.h"

namespace ondrel::render {

void printParameters(host::HostedPlugin& plugin, std::FILE* out);

}  // namespace ondrel::render
