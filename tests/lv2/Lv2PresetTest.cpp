// The factory presets as each LV2 bundle's presets.ttl gives them: every preset there by its
// name, its port values those of the preset, and the bundle set to them, as a host applies a
// preset, sounds as the VST 2 build with the preset's values.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <map>
#include <memory>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "EffectsUnderTest.h"
#include "HostedPlugin.h"
#include "Lv2Instance.h"
#include "PortValue.h"
#include "Signals.h"
#include "TapeDelay.h"
#include "TapeDelayCI.h"

namespace ondrel::testing {
namespace {

// Turns presets.ttl into TtlPreset records in file order and pairs them by position with the
// factory presets in the effect's description. For each pair the texts and port values are checked
// first. The port values then go into a fresh Lv2Instance and the description's values into a
// fresh VST 2 plug-in. Both render the same input in blocks of 500 frames, and the outputs are
// compared byte for byte.
constexpr double kRate = 48000.0;

// A label or comment that is not found stays empty, so it shows up as a failed comparison in the
// test and not as a parse error.
struct TtlPreset {
    std::string uri, label, comment;
    std::map<std::string, double> ports;  // by symbol
};

// Our generator's Turtle, read as the statements it writes: a subject, its label and comment,
// and the symbol and value of each port.
std::vector<TtlPreset> readPresets(const std::string& path) {
    // A file that cannot be opened gives an empty text and so no presets, which the count check in
    // the test catches.
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    const std::string all = text.str();
    std::vector<TtlPreset> presets;
    // The match needs a line break before the subject and exactly four spaces before the type, so
    // it depends on the generator's layout.
    const std::regex subject(R"re(\n<([^>]+)>\n    a pset:Preset ;)re");
    // The re delimiters are needed because the pattern itself holds a bracket followed by a quote,
    // which would end a plain raw string.
    const std::regex label(R"re(rdfs:label "([^"]*)")re");
    const std::regex comment(R"re(rdfs:comment "([^"]*)")re");
    const std::regex port(R"re(lv2:symbol "([a-z_0-9]+)" ;\s+pset:value ([-0-9.e]+))re");
    auto begin = std::sregex_iterator(all.begin(), all.end(), subject);
    for (auto it = begin; it != std::sregex_iterator(); ++it) {
        const std::size_t from = std::size_t(it->position() + it->length());
        // The statement ends at the first " .\n" after the subject. Cutting there keeps the
        // searches below from picking up the next preset's label or ports. If no end is found,
        // substr takes the rest of the text.
        const std::size_t to = all.find(" .\n", from);
        const std::string body = all.substr(from, to - from);
        TtlPreset preset;
        preset.uri = (*it)[1];
        std::smatch m;
        if (std::regex_search(body, m, label)) preset.label = m[1];
        if (std::regex_search(body, m, comment)) preset.comment = m[1];
        for (auto p = std::sregex_iterator(body.begin(), body.end(), port);
             p != std::sregex_iterator(); ++p)
            preset.ports[(*p)[1]] = std::stod((*p)[2]);
        presets.push_back(preset);
    }
    return presets;
}

const EffectDescription& descriptionOf(const EffectUnderTest& effect) {
    return effect.numOutputs == 2 ? kTapeDelayDescription : kTapeDelayCIDescription;
}

class Lv2Presets : public ::testing::TestWithParam<EffectUnderTest> {};

TEST_P(Lv2Presets, EachPresetInTheBundleRendersAsTheVst2BuildAtItsValues) {
    const EffectUnderTest& effect = GetParam();
    const EffectDescription& description = descriptionOf(effect);
    const std::vector<TtlPreset> presets = readPresets(effect.bundle() + "/presets.ttl");
    // This must stop the test on a mismatch, as presets[k + 1] below would run past the end.
    // Factory preset 0 is paired with presets[1].
    ASSERT_EQ(int32_t(presets.size()), description.numPresets() + 1);  // after Default
    // 6000 frames of noise led by a full-scale sample, then 24000 of silence, half a second at 48
    // kHz, in which the echoes sound alone. The total of 30000 is 60 whole blocks of 500, so no
    // slice below passes the end.
    std::vector<float> input = noise(6000);
    input[0] = 1.0f;
    input.resize(30000, 0.0f);
    for (int32_t k = 0; k < description.numPresets(); ++k) {
        const PresetDescription& factory = description.preset(k);
        const TtlPreset& preset = presets[std::size_t(k) + 1];
        SCOPED_TRACE(factory.name);
        EXPECT_EQ(preset.uri, std::string(effect.uri) + ":preset:" + factory.key);
        EXPECT_EQ(preset.label, factory.name);
        EXPECT_EQ(preset.comment, factory.description);
        int kept = 0;  // the tempo's ports, which a preset leaves as they are
        for (int i = 0; i < effect.numControls(); ++i) kept += description.presetKeeps(i);
        // Together with the lookup of each port by symbol below, the exact count rules out a port
        // in the preset that the effect does not have.
        ASSERT_EQ(int(preset.ports.size()), effect.numControls() - kept);

        // Built anew for each preset, so no echo of the preceding one can reach this render.
        Lv2Instance lv2(effect.binary, effect.bundle(), effect.uri, kRate, 1, effect.numOutputs,
                        effect.numControls());
        for (int i = 0; i < effect.numControls(); ++i) {
            const ParameterDescription& parameter = description.parameters[i];
            if (description.presetKeeps(i)) {
                EXPECT_EQ(preset.ports.count(effect.symbols[std::size_t(i)]), 0u) << i;
                // The preset says nothing about this port, so it gets the parameter's default,
                // converted to the port's own units.
                lv2.control(i) = float(lv2::portValue(parameter, parameter.defaultValue));
                continue;
            }
            const float port = float(preset.ports.at(effect.symbols[std::size_t(i)]));
            lv2.control(i) = port;
            float value = 0.0f;
            // The port value is converted back to the effect's value, so that it can be compared
            // with the factory preset's.
            ASSERT_TRUE(lv2::effectValue(parameter, port, value));
            const float wanted = description.presetValue(k, i);
            // For a stepped parameter only the step matters, so two different floats within one
            // step are equal; other values must survive the conversion exactly.
            if (parameter.isStepped())
                EXPECT_EQ(parameter.stepOf(value), parameter.stepOf(wanted)) << i;
            else
                EXPECT_EQ(value, wanted) << i;
        }
        auto vst = host::HostedPlugin::load(effect.vst);
        vst->setSampleRate(float(kRate));
        for (int32_t i = 0; i < description.numVst2Parameters; ++i)
            vst->setParameter(i, description.presetValue(k, i));
        lv2.activate();
        vst->resume();

        std::vector<std::vector<float>> fromLv2(std::size_t(effect.numOutputs),
                                                std::vector<float>(input.size()));
        auto fromVst = fromLv2;
        for (std::size_t at = 0; at < input.size(); at += 500) {
            // There is room for two channels at most; with one output only entry 0 is set.
            float* lv2Out[2];
            float* vstOut[2];
            for (int c = 0; c < effect.numOutputs; ++c) {
                lv2Out[c] = fromLv2[std::size_t(c)].data() + at;
                vstOut[c] = fromVst[std::size_t(c)].data() + at;
            }
            std::vector<float> block(input.begin() + long(at), input.begin() + long(at) + 500);
            float* in = block.data();
            lv2.run(&in, lv2Out, 500);
            std::vector<float> again(block);
            float* vstIn = again.data();
            vst->process(&vstIn, vstOut, 500);
        }
        // Comparing bytes is stricter than comparing floats: 0.0 and -0.0 would count as
        // different.
        for (int c = 0; c < effect.numOutputs; ++c)
            EXPECT_EQ(std::memcmp(fromLv2[std::size_t(c)].data(), fromVst[std::size_t(c)].data(),
                                  input.size() * sizeof(float)),
                      0)
                << "channel " << c;
    }
}

INSTANTIATE_TEST_SUITE_P(Bundles, Lv2Presets, ::testing::ValuesIn(effectsUnderTest()),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace ondrel::testing
