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
    return plugin.format() == host::PluginFormat::kVst2 && (id == "QZR4" || id == "QZR5");
}

}  // namespace ondrel::render
