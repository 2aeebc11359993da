/*
 * Measures the two effects in two ways: as plug-ins loaded from a file and called through the
 * host, and as reference engines built on effect objects linked into the benchmark. Both ways take
 * the same settings and inputs and go through measureBlocks, which makes their times per frame
 * comparable. Registration only stores a name and a closure; loading, setting up and timing happen
 * later, when the library runs that closure. Each run makes its own instance, so no delay line or
 * filter state passes from one benchmark to another.
 */
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "BenchmarkNames.h"
#include "Benchmarks.h"
#include "BlockMeasure.h"
#include "HostCallback.h"
#include "HostedSession.h"
#include "ReferenceTapeDelay.h"
#include "ReferenceTapeDelayCI.h"
#include "Settings.h"
#include "Signals.h"

namespace ondrel::bench {
namespace {

struct Input {
    const char* name;
    // A function rather than the samples, so the signal is asked for when a benchmark runs and not
    // while the table is set up.
    const std::vector<float>& (*signal)();
};
const Input kInputs[] = {{kNoise, whiteNoise}, {kSilence, impulseThenSilence}};

// A template because it serves both a hosted plug-in and a bare effect object; all it needs is
// setParameter(index, value). Parameters the setting does not list keep the value they had.
template <class Effect>
void applySetting(Effect& effect, const Setting& setting) {
    for (const ParameterValue& p : setting.values) effect.setParameter(p.index, p.value);
}

// A fresh instance per run, set up outside the timed loop, called as a host calls it.
void throughRecord(benchmark::State& state, const std::string& path, bool accumulate,
                   const Setting& setting, const std::vector<float>& signal) {
    const auto plugin = startPlugin(path);
    // Ends this benchmark alone with an error; the others still run.
    if (!plugin) return state.SkipWithError("the plug-in did not load");
    applySetting(*plugin, setting);
    // Chosen before the timed loop, so the loop holds one indirect call and no test of accumulate.
    const auto call = accumulate ? processAccumulating : processReplacing;
    // Zeroed once here and not between blocks, so an accumulating call meets whatever the earlier
    // blocks left.
    std::vector<float> left(kBlockFrames), right(kBlockFrames);
    float* outputs[] = {left.data(), right.data()};
    measureBlocks(state, signal, [&](float* block) {
        float* inputs[] = {block};
        call(*plugin, inputs, outputs);
    });
}

// There is no accumulate argument as in the stereo version, because Lite is registered with the
// replacing entry alone.
void straightforwardLite(benchmark::State& state, const Setting& setting,
                         const std::vector<float>& signal) {
    auto effect = std::make_unique<TapeDelayCI>();
    effect->setSampleRate(kSampleRate);
    applySetting(*effect, setting);
    // Built after the rate and the setting are in place. Being declared after the effect it refers
    // to, the engine is also destroyed before it.
    reference::ReferenceTapeDelayCI engine(*effect);
    std::vector<float> out(kBlockFrames);
    measureBlocks(state, signal,
                  [&](const float* block) { engine.run(block, out.data(), kBlockFrames, false); });
}

void straightforwardStereo(benchmark::State& state, bool accumulate, const Setting& setting,
                           const std::vector<float>& signal) {
    auto effect = std::make_unique<TapeDelay>();
    effect->setSampleRate(kSampleRate);
    applySetting(*effect, setting);
    reference::ReferenceTapeDelay engine(*effect);
    std::vector<float> left(kBlockFrames), right(kBlockFrames);
    measureBlocks(state, signal, [&](const float* block) {
        engine.run(block, left.data(), right.data(), kBlockFrames, accumulate);
    });
}

}  // namespace

void registerEngineBenchmarks(const std::string& lite, const std::string& stereo) {
    // The closures capture path, setting and input by value: they run after this function has
    // returned and its list of settings is gone.
    for (const Setting& setting : liteSettings())
        for (const Input& input : kInputs)
            benchmark::RegisterBenchmark(
                engineName(kLite, kReplacing, setting.name, input.name).c_str(),
                [lite, setting, input](benchmark::State& state) {
                    throughRecord(state, lite, false, setting, input.signal());
                });
    // Four benchmarks come from each stereo setting: two entries times two inputs.
    for (const bool accumulate : {false, true})
        for (const Setting& setting : stereoSettings())
            for (const Input& input : kInputs)
                benchmark::RegisterBenchmark(
                    engineName(kStereo, accumulate ? kAccumulating : kReplacing, setting.name,
                               input.name)
                        .c_str(),
                    [stereo, accumulate, setting, input](benchmark::State& state) {
                        throughRecord(state, stereo, accumulate, setting, input.signal());
                    });
}

// Has to walk the same settings, entries and inputs as registerEngineBenchmarks, since a name made
// here pairs with an engine's only if its four parts are equal.
void registerStraightforwardBenchmarks() {
    for (const Setting& setting : liteSettings())
        for (const Input& input : kInputs)
            benchmark::RegisterBenchmark(
                straightforwardName(engineName(kLite, kReplacing, setting.name, input.name))
                    .c_str(),
                [setting, input](benchmark::State& state) {
                    straightforwardLite(state, setting, input.signal());
                });
    for (const bool accumulate : {false, true})
        for (const Setting& setting : stereoSettings())
            for (const Input& input : kInputs)
                benchmark::RegisterBenchmark(
                    straightforwardName(engineName(kStereo, accumulate ? kAccumulating : kReplacing,
                                                   setting.name, input.name))
                        .c_str(),
                    [accumulate, setting, input](benchmark::State& state) {
                        straightforwardStereo(state, accumulate, setting, input.signal());
                    });
}

}  // namespace ondrel::bench
