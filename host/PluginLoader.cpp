#include "ClapPlugin.h"
#include "HostedPlugin.h"
#include "Plugin.h"

namespace ondrel::host {
namespace {

bool endsWith(const std::string& text, const std::string& end) {
    return text.size() >= end.size() &&
           text.compare(text.size() - end.size(), end.size(), end) == 0;
}

}  // namespace

std::unique_ptr<Plugin> loadPlugin(const std::string& path, const HostSettings& settings) {
    if (endsWith(path, ".clap")) return ClapPlugin::load(path, settings);
    return HostedPlugin::load(path, settings);
}

}  // namespace ondrel::host
