// Recognises the project's own effects among the plug-ins the renderer loads.
#pragma once

#include <cstdint>
#include <string>

#include "Plugin.h"

namespace ondrel::render {

// The longest delay either effect can be set to, at any sample rate: its ring holds one more.
inline constexpr int64_t kOwnLongestDelayFrames = 88199;

inline bool isOwnEffect(const host::Plugin& plugin) {
    const std::string id = plugin.identifier();
    switch (plugin.format()) {
        case host::PluginFormat::kVst2:
            return id == "QZR4" || id == "QZR5";
        case host::PluginFormat::kClap:
            return id == "ondrel.ondrel" || id == "ondrel.ondrel-lite";
        default:
            return false;
    }
}

}  // namespace ondrel::render
