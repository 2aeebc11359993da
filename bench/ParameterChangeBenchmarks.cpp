#include <benchmark/benchmark.h>

#include <string>

#include "Benchmarks.h"
#include "HostedSession.h"
#include "TapeDelay.h"
#include "TapeDelayCI.h"

namespace ondrel::bench {
namespace {

// Two values of a parameter that differ in everything it derives: the first and last step,
// or two auto-pan widths, cutoffs, levels.
struct Pair {
    float values[2];
};

Pair changingValues(const ParameterDescription& parameter) {
    if (parameter.isStepped())
        return {{parameter.stepValue(0), parameter.stepValue(parameter.stepCount - 1)}};
    return {{0.6f, 0.9f}};
}

// One change through the record: the setParameter call and the recomputation it costs the
// next block, which a block of no frames does alone. Both lines auto-pan first, so that a
// Wave or Pan change regenerates an LFO table.
void parameterChange(benchmark::State& state, const std::string& path,
                     const ParameterDescription* parameters, int32_t count, int32_t index) {
    const auto plugin = startPlugin(path);
    if (!plugin) return state.SkipWithError("the plug-in did not load");
    for (int32_t i = 0; i < count; ++i)
        if (std::string(parameters[i].symbol).rfind("pan", 0) == 0) plugin->setParameter(i, 1.0f);
    const Pair pair = changingValues(parameters[index]);
    float* none[2] = {};
    vst::AEffect* effect = const_cast<vst::AEffect*>(&plugin->record());
    unsigned change = 0;
    for (auto _ : state) {
        effect->setParameter(effect, index, pair.values[change++ & 1]);
        effect->processReplacing(effect, none, none, 0);
    }
}

template <class Effect>
void registerFor(const std::string& name, const std::string& path) {
    for (int32_t index = 0; index < Effect::kNumParams; ++index)
        benchmark::RegisterBenchmark(
            ("ParameterChange/" + name + "/" + Effect::kParameters[index].symbol).c_str(),
            [path, index](benchmark::State& state) {
                parameterChange(state, path, Effect::kParameters, Effect::kNumParams, index);
            });
}

}  // namespace

void registerParameterChangeBenchmarks(const std::string& lite, const std::string& stereo) {
    registerFor<TapeDelayCI>("OndrelLite", lite);
    registerFor<TapeDelay>("Ondrel", stereo);
}

}  // namespace ondrel::bench
