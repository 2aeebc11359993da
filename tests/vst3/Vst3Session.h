// Both effects as VST 2 plug-ins and as VST 3 bundles, opened and rendered the same way through
// host/, so that a test compares the two builds sample by sample.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ParameterDescription.h"
#include "Plugin.h"
#include "Signals.h"
#include "TapeDelay.h"
#include "TapeDelayCI.h"
#include "Vst3Grid.h"
#include "Vst3Plugin.h"

namespace ondrel::testing {

struct Setting {
    int32_t index;
    float value;
};

using Channels = std::vector<std::vector<float>>;

struct EffectUnderTest {
    const char* what;
    const char* vst2;
    const char* vst3;
    const ParameterDescription* parameters;
    int32_t numParams;      // the effect's; the bypass follows at this position
    int32_t numVst2Params;  // of them, the VST 2 build's
    uint32_t bypassId;
    int32_t uniqueId;
    const char* name;
    int32_t outputs;
    int32_t feedback;  // a line's feedback, and the other line's where there is one
    int32_t otherFeedback;
    // Settings that reach every part of the engine: filters in both placements, auto-pan, long
    // feedback, other tempi and measures.
    std::vector<std::vector<Setting>> settings;
};

inline void PrintTo(const EffectUnderTest& e, std::ostream* os) { *os << e.what; }

using Stereo = TapeDelay;
using Lite = TapeDelayCI;

inline const std::vector<EffectUnderTest>& effectsUnderTest() {
    static const std::vector<EffectUnderTest> effects = {
        {"Ondrel",
         ONDREL_PLUGIN,
         ONDREL_VST3_PLUGIN,
         Stereo::kParameters,
         Stereo::kNumParams,
         Stereo::kNumVst2Params,
         Stereo::kDescription.bypassId,
         Stereo::kUniqueId,
         "Ondrel",
         2,
         Stereo::kFeedback1,
         Stereo::kFeedback2,
         {{},
          {{Stereo::kTempo, 0.7f},
           {Stereo::kFilter, 0.05f},
           {Stereo::kLowCutoff, 0.3f},
           {Stereo::kHighCutoff, 0.6f},
           {Stereo::kFeedback1, 0.8f},
           {Stereo::kPan1, 0.85f},
           {Stereo::kSpeed1, 0.1f}},
          {{Stereo::kMeasure, 0.3f},
           {Stereo::kDelay1, 0.02f},
           {Stereo::kFilter, 0.85f},
           {Stereo::kLowCutoff, 0.25f},
           {Stereo::kHighCutoff, 0.55f},
           {Stereo::kFeedback1, 0.9f},
           {Stereo::kFeedback2, 0.7f},
           {Stereo::kPan2, 0.95f},
           {Stereo::kWave2, 0.7f}}}},
        {"OndrelLite",
         ONDREL_LITE_PLUGIN,
         ONDREL_LITE_VST3_PLUGIN,
         Lite::kParameters,
         Lite::kNumParams,
         Lite::kNumVst2Params,
         Lite::kDescription.bypassId,
         Lite::kUniqueId,
         "OndrelLite",
         1,
         Lite::kFeedback,
         Lite::kFeedback,
         {{},
          {{Lite::kTempo, 0.8f},
           {Lite::kFilter, 0.05f},
           {Lite::kLowCutoff, 0.3f},
           {Lite::kHighCutoff, 0.6f},
           {Lite::kFeedback, 0.8f},
           {Lite::kMix, 0.3f}},
          {{Lite::kMeasure, 0.2f},
           {Lite::kDelay, 0.03f},
           {Lite::kFilter, 0.7f},
           {Lite::kHighCutoff, 0.45f},
           {Lite::kFeedback, 0.95f},
           {Lite::kMix, 0.75f}}}},
    };
    return effects;
}

inline std::string effectName(const ::testing::TestParamInfo<EffectUnderTest>& info) {
    return info.param.what;
}

// Loaded, set up and resumed, the settings applied before the first block.
inline std::unique_ptr<host::Plugin> openPlugin(const char* path, float rate, int32_t maxBlock,
                                                const std::vector<Setting>& settings = {}) {
    host::HostSettings host;
    host.sampleRate = rate;
    host.blockSize = maxBlock;
    auto plugin = host::loadPlugin(path, host);
    plugin->setSampleRate(rate);
    plugin->setBlockSize(maxBlock);
    for (const Setting& s : settings) plugin->setParameter(s.index, s.value);
    plugin->resume();
    return plugin;
}

// What a VST 3 host sends for the VST 2 value of a setting: the same setting on VST 3's grid.
inline float vst3Value(const EffectUnderTest& e, const Setting& s) {
    return s.index < e.numParams ? float(vst3::hostValue(e.parameters[s.index], s.value)) : s.value;
}

inline std::vector<Setting> onVst3Grid(const EffectUnderTest& e,
                                       const std::vector<Setting>& settings) {
    std::vector<Setting> onGrid;
    for (const Setting& s : settings) onGrid.push_back({s.index, vst3Value(e, s)});
    return onGrid;
}

// The VST 3 bundle of the effect, the settings (VST 2 values) sent on VST 3's grid.
inline std::unique_ptr<host::Vst3Plugin> openVst3(const EffectUnderTest& e, float rate,
                                                  int32_t maxBlock,
                                                  const std::vector<Setting>& settings = {}) {
    std::unique_ptr<host::Plugin> plugin =
        openPlugin(e.vst3, rate, maxBlock, onVst3Grid(e, settings));
    return std::unique_ptr<host::Vst3Plugin>(static_cast<host::Vst3Plugin*>(plugin.release()));
}

// The input in blocks of the lengths in split, repeated until it ends; beforeBlock(start,
// frames) runs before each.
inline Channels render(host::Plugin& plugin, const std::vector<float>& input,
                       const std::vector<int32_t>& split,
                       const std::function<void(std::size_t, std::size_t)>& beforeBlock = {}) {
    Channels outputs(std::size_t(plugin.numOutputs()), std::vector<float>(input.size()));
    std::vector<float*> out(outputs.size());
    std::size_t start = 0;
    for (std::size_t block = 0; start < input.size(); ++block) {
        const std::size_t frames =
            std::min(std::size_t(split[block % split.size()]), input.size() - start);
        if (beforeBlock) beforeBlock(start, frames);
        float* in[] = {const_cast<float*>(input.data()) + start};
        for (std::size_t c = 0; c < outputs.size(); ++c) out[c] = outputs[c].data() + start;
        plugin.process(in, out.data(), int32_t(frames));
        start += frames;
    }
    return outputs;
}

// An impulse, then noise: the echoes of one sample and of a full signal.
inline std::vector<float> testInput(std::size_t frames) {
    std::vector<float> input = noise(frames);
    input[0] = 1.0f;
    return input;
}

// Where two renders first differ (channel * frames + frame), or -1; a bit pattern counts, so
// -0.0 and 0.0 differ.
inline int64_t firstDifference(const Channels& a, const Channels& b) {
    if (a.size() != b.size()) return 0;
    for (std::size_t c = 0; c < a.size(); ++c) {
        if (a[c].size() != b[c].size()) return 0;
        for (std::size_t i = 0; i < a[c].size(); ++i) {
            if (std::memcmp(&a[c][i], &b[c][i], sizeof(float)) != 0)
                return int64_t(c * a[c].size() + i);
        }
    }
    return -1;
}

// Every parameter's title, text and value as the host reads them.
inline std::vector<std::string> parameterTexts(const host::Plugin& plugin) {
    std::vector<std::string> texts;
    for (int32_t i = 0; i < plugin.numParameters(); ++i) {
        texts.push_back(plugin.parameterName(i) + "|" + plugin.parameterDisplay(i) + "|" +
                        plugin.parameterLabel(i) + "|" + std::to_string(plugin.parameter(i)));
    }
    return texts;
}

}  // namespace ondrel::testing
