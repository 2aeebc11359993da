// The message with which the host refuses a plug-in file.
#pragma once

#include <string>

#include "HostedPlugin.h"
#include "PluginLoadError.h"

// Empty when the file loads.
inline std::string loadError(const std::string& path) {
    try {
        ondrel::host::HostedPlugin::load(path);
    } catch (const ondrel::host::PluginLoadError& error) {
        return error.what();
    }
    return "";
}
