// Ardour 7.3's requests to a Linux VST plug-in, replayed through the project's host as a
// logging plug-in recorded them, with the checks a host relies on: the answers, and no write
// into a buffer beyond what the request allows.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "HostedPlugin.h"

namespace ondrel::testing::ardour {

inline constexpr float kSampleRate = 48000.0f;
inline constexpr int32_t kPeriod = 1024;  // the engine's default period

// What the plug-in did that the host would not expect, in words; empty when all went well.
using Faults = std::vector<std::string>;

// Sends one request and notes a fault unless the answer is the one the plug-ins give to every
// request replayed here: 1 to "can parameter index be automated" for a parameter, else 0.
void request(const host::HostedPlugin& plugin, Faults& faults, int32_t opcode, int32_t index = 0,
             intptr_t value = 0, void* ptr = nullptr, float opt = 0.0f);

// A parameter text read as Ardour reads it, into a zeroed buffer of size bytes; a fault when a
// byte past the terminator was written.
void readText(const host::HostedPlugin& plugin, Faults& faults, int32_t opcode, int32_t index,
              std::size_t size);

// The display and label of a parameter, as the interface thread shows them.
void readDisplayAndLabel(const host::HostedPlugin& plugin, Faults& faults, int32_t index);

// What the scanner process does: the entry point, what it asks, then the close.
Faults scan(const std::string& path);

// Loading into a track, up to switching the effect on; hostPointer goes into resvd1 first.
std::unique_ptr<host::HostedPlugin> load(const std::string& path, intptr_t hostPointer,
                                         Faults& faults);

// The engine thread at the end of an export: off and on again.
void endExport(const host::HostedPlugin& plugin, Faults& faults);

// Taking the plug-in out of the track: off, then closed.
void removeFromTrack(std::unique_ptr<host::HostedPlugin> plugin, Faults& faults);

}  // namespace ondrel::testing::ardour
