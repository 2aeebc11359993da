// Recognises the project's own effects among the plug-ins the renderer loads.
#pragma once

#include <cstdint>
#include <string>

#include "Plugin.h"

namespace ondrel::render {

// The longest delay either effect can be set to, at any sample rate: its ring holds one more.
inline constexpr int64_t kOwnLongestDelayFrames = 88199;

// The VST 3 builds carry the class ids hosts derive from the VST 2 ones.
inline bool isOwnEffect(const host::Plugin& plugin) {
    const std::string id = plugin.identifier();
    switch (plugin.format()) {
        case host::PluginFormat::kVst2:
            return id == "QZR4" || id == "QZR5";
        case host::PluginFormat::kVst3:
            return id == "565354515A52346F6E6472656C000000" ||
                   id == "565354515A52356F6E6472656C6C6974";
        default:
            return false;
    }
}

}  // namespace ondrel::render
