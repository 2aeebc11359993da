// Prepares a loaded plug-in as the command line asks, in the order hosts use.
#pragma once

#include <cstdint>
#include <string>

#include "EffectDescription.h"
#include "Plugin.h"
#include "RenderOptions.h"

namespace ondrel::render {

// Sample rate and block size first, so the chosen program's delay lengths follow the rate;
// then the program, then --preset, then --tempo for our effects' Tempo and Fine, then each --set
// and --set-text in the order given. Leaves the plug-in suspended.
// Throws CommandLineError for a program, preset, parameter or text the plug-in does not have.
void setUpPlugin(host::Plugin& plugin, const RenderOptions& options, float sampleRate);

// The factory preset of this name, ignoring case; -1 when there is none.
int32_t presetNamed(const EffectDescription& effect, const std::string& name);

}  // namespace ondrel::render
