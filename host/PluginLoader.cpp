#include "ClapPlugin.h"
#include "HostedPlugin.h"
#include "Plugin.h"
#include "SharedLibrary.h"
#include "Vst3Plugin.h"

namespace ondrel::host {
namespace {

bool endsWith(const std::string& text, const std::string& end) {
    return text.size() >= end.size() &&
           text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// A lone VST 3 module has the extension of any shared library; its factory tells it apart.
bool isVst3Module(const std::string& path) {
    const SharedLibrary library(path);
    return library.symbol("GetPluginFactory") && !library.symbol("VSTPluginMain") &&
           !library.symbol("main");
}

}  // namespace

std::unique_ptr<Plugin> loadPlugin(const std::string& path, const HostSettings& settings) {
    if (endsWith(path, ".clap")) return ClapPlugin::load(path, settings);
    if (isVst3Path(path) || isVst3Module(path)) return Vst3Plugin::load(path, settings);
    return HostedPlugin::load(path, settings);
}

}  // namespace ondrel::host
