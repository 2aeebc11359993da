/*
 * Wraps the project's host for the benchmarks: startPlugin returns a running instance, and the two
 * process functions push one block through its record.
 */
#include "HostedSession.h"

#include "PluginLoadError.h"
#include "Signals.h"

namespace ondrel::bench {
namespace {

// The record's entries take the record itself, as hosts pass it.
vst::AEffect* entryRecord(host::HostedPlugin& plugin) {
    return const_cast<vst::AEffect*>(&plugin.record());
}

}  // namespace

std::unique_ptr<host::HostedPlugin> startPlugin(const std::string& path) {
    if (path.empty()) return nullptr;
    try {
        auto plugin = host::HostedPlugin::load(path);
        // Rate and block size are set before resume, so processing starts with both known.
        plugin->setSampleRate(kSampleRate);
        plugin->setBlockSize(kBlockFrames);
        plugin->resume();
        return plugin;
    } catch (const host::PluginLoadError&) {
        // Only a load error becomes null; other exceptions pass through to the caller.
        return nullptr;
    }
}

void processReplacing(host::HostedPlugin& plugin, float** inputs, float** outputs) {
    vst::AEffect* effect = entryRecord(plugin);
    // The frame count is fixed, so each channel buffer must hold at least kBlockFrames samples.
    effect->processReplacing(effect, inputs, outputs, kBlockFrames);
}

void processAccumulating(host::HostedPlugin& plugin, float** inputs, float** outputs) {
    vst::AEffect* effect = entryRecord(plugin);
    effect->process(effect, inputs, outputs, kBlockFrames);
}

}  // namespace ondrel::bench
