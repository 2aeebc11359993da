// The third-party delay the engines are compared with: Debian's ZamDelay, set to a comparable
// job (Time 375 ms, Feedback 0.4, LPF 4 kHz, Dry/Wet 0.5).
#pragma once

#include <string>

#include "HostedPlugin.h"

namespace ondrel::bench {

// Where hosts look for it; empty when it is not installed.
std::string findZamDelay();

// Finds the parameters by their names and each target by searching the normalised value whose
// display text shows it. Answers the texts it set, or nothing when a parameter is missing.
std::string configureZamDelay(host::HostedPlugin& plugin);

}  // namespace ondrel::bench
