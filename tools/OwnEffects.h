// Recognises the project's own effects among the plug-ins the renderer loads, and finds their
// parameter tables, which the renderer reads instead of probing the plug-in's texts.
#pragma once

#include <cstdint>
#include <string>

#include "EffectDescription.h"
#include "ParameterDescription.h"
#include "Plugin.h"

namespace ondrel::render {

// The longest delay either effect can be set to, at any sample rate: its ring holds one more.
inline constexpr int64_t kOwnLongestDelayFrames = 88199;

// One of our effects' tables, or none.
struct OwnParameters {
    const ParameterDescription* table = nullptr;
    int32_t count = 0;
    const EffectDescription* description = nullptr;  // its presets too

    // The build's format: a VST 3 build takes its stepped parameters on VST 3's grid, a CLAP
    // build counts whole steps, which the host's 0..1 spans evenly (host::ClapPlugin).
    host::PluginFormat format = host::PluginFormat::kVst2;

    explicit operator bool() const { return table != nullptr; }
    // The index of the parameter with this symbol; -1 when there is none.
    int32_t indexOf(const std::string& symbol) const;
    // What the plug-in takes for the table's value at index: that value for a VST 2 build, the
    // same setting on VST 3's grid for a VST 3 build, for a CLAP build the middle of the same
    // step on its evenly split 0..1. Indices past the table (the bypass) take the value as it
    // is.
    float hostValue(int32_t index, float value) const;
};

OwnParameters ownParameters(const host::Plugin& plugin);

inline bool isOwnEffect(const host::Plugin& plugin) { return bool(ownParameters(plugin)); }

}  // namespace ondrel::render
