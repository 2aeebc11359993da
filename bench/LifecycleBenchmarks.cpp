#include <benchmark/benchmark.h>

#include <string>

#include "Benchmarks.h"
#include "HostedSession.h"

namespace ondrel::bench {
namespace {

constexpr float kSweepValues[] = {0.3f, 0.7f};

// Loading an instance as a host does (entry point, construction with program 0 applied,
// open) and closing it. A second instance keeps the library mapped, so the file is not
// opened anew each time.
void construction(benchmark::State& state, const std::string& path) {
    const auto keepMapped = startPlugin(path);
    if (!keepMapped) return state.SkipWithError("the plug-in did not load");
    for (auto _ : state) {
        auto plugin = host::HostedPlugin::load(path);
        benchmark::DoNotOptimize(plugin.get());
    }
}

void programChange(benchmark::State& state, const std::string& path) {
    const auto plugin = startPlugin(path);
    if (!plugin) return state.SkipWithError("the plug-in did not load");
    int32_t program = 0;
    for (auto _ : state) {
        plugin->setProgram(program);
        program = (program + 1) % plugin->numPrograms();
    }
}

// Every parameter once per iteration, alternating between two values so each call changes it.
void parameterSweep(benchmark::State& state, const std::string& path) {
    const auto plugin = startPlugin(path);
    if (!plugin) return state.SkipWithError("the plug-in did not load");
    int sweep = 0;
    for (auto _ : state) {
        for (int32_t index = 0; index < plugin->numParameters(); ++index)
            plugin->setParameter(index, kSweepValues[(sweep + index) & 1]);
        ++sweep;
    }
    state.counters["parameters"] = plugin->numParameters();
}

}  // namespace

void registerLifecycleBenchmarks(const std::string& lite, const std::string& stereo) {
    for (const auto& [name, path] : {std::pair{"OndrelLite", lite}, std::pair{"Ondrel", stereo}}) {
        const std::string prefix = std::string("Lifecycle/") + name;
        benchmark::RegisterBenchmark(
            (prefix + "/construct").c_str(),
            [path = path](benchmark::State& state) { construction(state, path); });
        benchmark::RegisterBenchmark(
            (prefix + "/setProgram").c_str(),
            [path = path](benchmark::State& state) { programChange(state, path); });
        benchmark::RegisterBenchmark(
            (prefix + "/setParameterSweep").c_str(),
            [path = path](benchmark::State& state) { parameterSweep(state, path); });
    }
}

}  // namespace ondrel::bench
