#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "BenchmarkNames.h"
#include "Benchmarks.h"
#include "BlockMeasure.h"
#include "Filter.h"
#include "HostedSession.h"
#include "Signals.h"
#include "ZamDelaySetup.h"

namespace ondrel::bench {
namespace {

// The coefficients of the heaviest setting: Low Cutoff 0.3 and High Cutoff 0.6, 4 stages.
constexpr int kStages = 4;
constexpr float kLowCutoff = 0.3f;
constexpr float kHighCutoff = 0.6f;

// The high-pass section is the longer of the two recurrences (three products and three sums,
// two of them on the path from one output to the next), so it bounds the frame of any setting
// that runs the low-cut filter.
void highPassSectionFloor(benchmark::State& state) {
    FilterHP filter(kSampleRate, 1, 1000.0f);
    filter.setStages(kStages);
    filter.setCutoff(kLowCutoff);
    const float a0 = filter.getA0(), a1 = filter.getA1(), b1 = filter.getB1();
    float lastIn = 0.0f, lastOut = 0.0f;
    measureBlocks(state, whiteNoise(), [&](const float* block) {
        for (int32_t i = 0; i < kBlockFrames; ++i)
            FilterHP::section(block[i], a0, a1, b1, lastIn, lastOut);
        benchmark::DoNotOptimize(lastOut);
    });
}

void lowPassSectionFloor(benchmark::State& state) {
    FilterLP filter(kSampleRate, 1, 4000.0f);
    filter.setStages(kStages);
    filter.setCutoff(kHighCutoff);
    const float a0 = filter.getA0(), b1 = filter.getB1();
    float lastOut = 0.0f;
    measureBlocks(state, whiteNoise(), [&](const float* block) {
        for (int32_t i = 0; i < kBlockFrames; ++i) FilterLP::section(block[i], a0, b1, lastOut);
        benchmark::DoNotOptimize(lastOut);
    });
}

void zamDelay(benchmark::State& state, const std::string& path, const std::vector<float>& signal) {
    const auto plugin = startPlugin(path);
    if (!plugin) return state.SkipWithError("ZamDelay is not installed");
    const std::string shown = configureZamDelay(*plugin);
    if (shown.empty()) return state.SkipWithError("ZamDelay lacks a parameter it is set by");
    state.SetLabel(shown);
    std::vector<float> out(kBlockFrames);
    float* outputs[] = {out.data()};
    measureBlocks(state, signal, [&](float* block) {
        float* inputs[] = {block};
        processReplacing(*plugin, inputs, outputs);
    });
}

}  // namespace

void registerFloorBenchmarks() {
    benchmark::RegisterBenchmark(kFloor, highPassSectionFloor);
    benchmark::RegisterBenchmark(kLowPassFloor, lowPassSectionFloor);
}

void registerZamDelayBenchmarks(const std::string& path) {
    benchmark::RegisterBenchmark(
        engineName(kZamDelay, kReplacing, "375ms", kNoise).c_str(),
        [path](benchmark::State& state) { zamDelay(state, path, whiteNoise()); });
    benchmark::RegisterBenchmark(
        engineName(kZamDelay, kReplacing, "375ms", kSilence).c_str(),
        [path](benchmark::State& state) { zamDelay(state, path, impulseThenSilence()); });
}

}  // namespace ondrel::bench
