#include "HostedPlugin.h"
#include "Plugin.h"
#include "Vst3Plugin.h"

namespace ondrel::host {

std::unique_ptr<Plugin> loadPlugin(const std::string& path, const HostSettings& settings) {
    if (isVst3Path(path)) return Vst3Plugin::load(path, settings);
    return HostedPlugin::load(path, settings);
}

}  // namespace ondrel::host
