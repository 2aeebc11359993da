#include "HostedPlugin.h"
#include "Plugin.h"

namespace ondrel::host {

std::unique_ptr<Plugin> loadPlugin(const std::string& path, const HostSettings& settings) {
    return HostedPlugin::load(path, settings);
}

}  // namespace ondrel::host
