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
    // host's value of the same setting for a VST 3 or CLAP build (k/S for setting k of S + 1, as
    // VST 3's grid places it and the host's CLAP 0..1 spans the steps). Indices past the table
    // (the bypass) take the value as it is.
    float hostValue(int32_t index, float value) const;
    // The other way: the table's value of the setting the plug-in reads as hostValue, which
    // --set takes for that setting in every format.
    float tableValue(int32_t index, float hostValue) const;
};

OwnParameters ownParameters(const host::Plugin& plugin);

inline bool isOwnEffect(const host::Plugin& plugin) { return bool(ownParameters(plugin)); }

}  // namespace ondrel::render
