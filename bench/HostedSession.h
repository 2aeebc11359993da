// An instance of a plug-in as the benchmarks run it: loaded through the project's host,
// at 44100 Hz in blocks of 512 frames, resumed, with its two ways of taking a block.
#pragma once

#include <memory>
#include <string>

#include "HostedPlugin.h"

namespace ondrel::bench {

// Null when the file is missing or does not load.
std::unique_ptr<host::HostedPlugin> startPlugin(const std::string& path);

// The host calls one of the record's two block entries, as these name it.
void processReplacing(host::HostedPlugin& plugin, float** inputs, float** outputs);
void processAccumulating(host::HostedPlugin& plugin, float** inputs, float** outputs);

}  // namespace ondrel::bench
