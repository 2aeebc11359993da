// Each effect through its VST 3 and CLAP builds, called as those hosts call them (the host's
// own work on a block included), beside the VST 2 figures of EngineBenchmarks: the core under
// every format costs the same.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "BenchmarkNames.h"
#include "Benchmarks.h"
#include "BlockMeasure.h"
#include "ClapGrid.h"
#include "ClapPlugin.h"
#include "PluginLoadError.h"
#include "Settings.h"
#include "Signals.h"
#include "TapeDelay.h"
#include "TapeDelayCI.h"
#include "Vst3Grid.h"
#include "Vst3Plugin.h"

namespace ondrel::bench {
namespace {

struct Format {
    const char* entry;
    // Sets the parameter to the VST 2 value's setting, on the format's own grid.
    void (*set)(host::Plugin& plugin, const ParameterDescription& p, int32_t index, float value);
};

const Format kFormats[] = {
    {kVst3Process,
     [](host::Plugin& plugin, const ParameterDescription& p, int32_t index, float value) {
         plugin.setParameter(index, float(vst3::hostValue(p, value)));
     }},
    {kClapProcess,
     [](host::Plugin& plugin, const ParameterDescription& p, int32_t index, float value) {
         static_cast<host::ClapPlugin&>(plugin).setPlainValue(index, clap::plainValue(p, value));
     }},
};

void throughFormat(benchmark::State& state, const std::string& path, const Format& format,
                   const ParameterDescription* parameters, const Setting& setting,
                   const std::vector<float>& signal) {
    std::unique_ptr<host::Plugin> plugin;
    try {
        host::HostSettings settings;
        settings.sampleRate = kSampleRate;
        settings.blockSize = kBlockFrames;
        plugin = host::loadPlugin(path, settings);
    } catch (const host::PluginLoadError&) {
        return state.SkipWithError("the plug-in did not load");
    }
    plugin->setSampleRate(kSampleRate);
    plugin->setBlockSize(kBlockFrames);
    for (const ParameterValue& v : setting.values)
        format.set(*plugin, parameters[v.index], v.index, v.value);
    plugin->resume();
    std::vector<float> left(kBlockFrames), right(kBlockFrames);
    float* outputs[] = {left.data(), right.data()};
    measureBlocks(state, signal, [&](float* block) {
        float* inputs[] = {block};
        plugin->process(inputs, outputs, kBlockFrames);
    });
}

void registerEffect(const char* name, const std::string& vst3, const std::string& clap,
                    const ParameterDescription* parameters, const std::vector<Setting>& settings) {
    for (const Format& format : kFormats)
        for (const Setting& setting : settings) {
            const std::string path = &format == &kFormats[0] ? vst3 : clap;
            benchmark::RegisterBenchmark(
                engineName(name, format.entry, setting.name, kNoise).c_str(),
                [path, &format, parameters, setting](benchmark::State& state) {
                    throughFormat(state, path, format, parameters, setting, whiteNoise());
                });
        }
}

}  // namespace

void registerFormatBenchmarks(const FormatPaths& lite, const FormatPaths& stereo) {
    registerEffect(kLite, lite.vst3, lite.clap, TapeDelayCI::kParameters, liteSettings());
    registerEffect(kStereo, stereo.vst3, stereo.clap, TapeDelay::kParameters, stereoSettings());
}

}  // namespace ondrel::bench
