#include <benchmark/benchmark.h>

#include <string>

#include "BenchmarkNames.h"
#include "Benchmarks.h"
#include "Signals.h"

namespace ondrel::bench {
namespace {

constexpr float kSweepValues[] = {0.3f, 0.7f};

// The entry point (construction with program 0 applied) and the close request.
void construction(benchmark::State& state, const PluginLibrary& library) {
    for (auto _ : state) {
        vst::AEffect* effect = library.create();
        if (!effect) return state.SkipWithError("the plug-in gave no instance");
        benchmark::DoNotOptimize(effect);
        dispatch(effect, vst::effClose);
    }
}

void programChange(benchmark::State& state, const PluginLibrary& library) {
    vst::AEffect* effect = library.instantiate(kSampleRate, kBlockFrames);
    if (!effect) return state.SkipWithError("the plug-in gave no instance");
    int32_t program = 0;
    for (auto _ : state) {
        dispatch(effect, vst::effSetProgram, 0, program);
        program = (program + 1) % effect->numPrograms;
    }
    close(effect);
}

// Every parameter once per iteration, alternating between two values so each call changes it.
void parameterSweep(benchmark::State& state, const PluginLibrary& library) {
    vst::AEffect* effect = library.instantiate(kSampleRate, kBlockFrames);
    if (!effect) return state.SkipWithError("the plug-in gave no instance");
    int sweep = 0;
    for (auto _ : state) {
        for (int32_t index = 0; index < effect->numParams; ++index)
            effect->setParameter(effect, index, kSweepValues[(sweep + index) & 1]);
        ++sweep;
    }
    state.counters["parameters"] = effect->numParams;
    close(effect);
}

}  // namespace

void registerLifecycleBenchmarks(const PluginLibrary& lite, const PluginLibrary& stereo) {
    for (const auto& [name, library] : {std::pair{kLite, &lite}, std::pair{kStereo, &stereo}}) {
        const std::string prefix = std::string("Lifecycle/") + name;
        benchmark::RegisterBenchmark(
            (prefix + "/construct").c_str(),
            [library = library](benchmark::State& state) { construction(state, *library); });
        benchmark::RegisterBenchmark(
            (prefix + "/setProgram").c_str(),
            [library = library](benchmark::State& state) { programChange(state, *library); });
        benchmark::RegisterBenchmark(
            (prefix + "/setParameterSweep").c_str(),
            [library = library](benchmark::State& state) { parameterSweep(state, *library); });
    }
}

}  // namespace ondrel::bench
