// The factory presets every format reads: names a host can show and tell apart, values each
// format's grid carries unchanged, texts that read back, and a load that sets them all.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "Normalised.h"
#include "TapeDelay.h"
#include "TapeDelayCI.h"

namespace ondrel::testing {
namespace {

// Checks the preset data of both effects through their EffectDescription, and the loading of
// presets through a live effect. Some tests read the values a preset lists itself, others ask
// presetValue for every parameter, which gives the complete setting. The data tests cover names,
// ranges, steps and texts; the last test builds an effect with make and checks what loadPreset
// changes and what it leaves alone.
struct Effect {
    const char* name;
    const EffectDescription& description;
    std::unique_ptr<DescribedEffect> (*make)();
};

// Has to share the namespace of Effect for GoogleTest to find it.
void PrintTo(const Effect& effect, std::ostream* out) { *out << effect.name; }

// The lambdas capture nothing, so they convert to the plain function pointers that make holds.
const Effect kEffects[] = {
    {"Ondrel", kTapeDelayDescription,
     [] { return std::unique_ptr<DescribedEffect>(new TapeDelay); }},
    {"OndrelLite", kTapeDelayCIDescription,
     [] { return std::unique_ptr<DescribedEffect>(new TapeDelayCI); }},
};

// The cast matters for bytes above 127: where char is signed they would reach tolower as negative
// numbers, which is undefined.
std::string lowerCase(std::string text) {
    for (char& c : text) c = char(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// Covers all parameters, not just those the preset lists, so two presets that list different
// things but end in the same setting give equal vectors.
std::vector<float> valuesOf(const EffectDescription& description, int32_t preset) {
    std::vector<float> values;
    for (int32_t i = 0; i < description.numParameters; ++i)
        values.push_back(description.presetValue(preset, i));
    return values;
}

class PresetTable : public ::testing::TestWithParam<Effect> {};

TEST_P(PresetTable, NamesAndKeysAreShortAndUniqueAndEachHasADescriptionLine) {
    const EffectDescription& description = GetParam().description;
    EXPECT_GE(description.numPresets(), 10);
    std::set<std::string> names;
    std::set<std::string> keys;
    for (int32_t k = 0; k < description.numPresets(); ++k) {
        const PresetDescription& preset = description.preset(k);
        const std::string name = preset.name;
        // Must come before the look at front and back, which are undefined on an empty string.
        ASSERT_FALSE(name.empty()) << k;
        EXPECT_LE(int32_t(name.size()), kMaxPresetNameLength) << name;
        EXPECT_TRUE(name.front() != ' ' && name.back() != ' ') << '"' << name << '"';
        // Names that differ only in case collide here, since a "Dub" and a "DUB" are hard to tell
        // apart in a list.
        EXPECT_TRUE(names.insert(lowerCase(name)).second) << "two presets named " << name;
        const std::string key = preset.key;
        EXPECT_FALSE(key.empty()) << name;
        // Keys allow no capitals, so they go into their set without lowerCase.
        EXPECT_EQ(key.find_first_not_of("abcdefghijklmnopqrstuvwxyz0123456789-"), std::string::npos)
            << key;
        EXPECT_TRUE(keys.insert(key).second) << "two presets keyed " << key;
        const std::string line = preset.description;
        EXPECT_FALSE(line.empty()) << name;
        EXPECT_EQ(line.find('\n'), std::string::npos) << name;
        EXPECT_EQ(line.find('"'), std::string::npos) << name;
    }
}

TEST_P(PresetTable, ValuesAreInRangeOnTheVst2ParametersAndNoTwoPresetsAreAlike) {
    const EffectDescription& description = GetParam().description;
    // Vectors are compared float by float, so the smallest difference in one parameter makes two
    // presets distinct.
    std::set<std::vector<float>> seen;
    for (int32_t k = 0; k < description.numPresets(); ++k) {
        const PresetDescription& preset = description.preset(k);
        // Starts afresh for each preset: an index may recur across presets but not within one.
        std::set<int32_t> indices;
        for (int32_t i = 0; i < preset.numValues; ++i) {
            const PresetValue& v = preset.values[i];
            EXPECT_GE(v.index, 0) << preset.name;
            // Listed values stop at the VST 2 parameters, while valuesOf runs over numParameters.
            EXPECT_LT(v.index, description.numVst2Parameters) << preset.name;
            EXPECT_TRUE(indices.insert(v.index).second)
                << preset.name << " sets " << v.index << " twice";
            EXPECT_GE(v.value, 0.0f) << preset.name << " " << v.index;
            EXPECT_LE(v.value, 1.0f) << preset.name << " " << v.index;
        }
        EXPECT_TRUE(seen.insert(valuesOf(description, k)).second)
            << preset.name << " sounds like an earlier preset";
    }
}

// A host's grid turns a stepped parameter's setting into stepValue of it: a preset value
// anywhere else in the step would be stored differently by VST 2 and the other formats. (The
// defaults are VST 2's, which sound as their steps do.)
TEST_P(PresetTable, SteppedValuesAreTheValuesOfTheirSteps) {
    const EffectDescription& description = GetParam().description;
    for (int32_t k = 0; k < description.numPresets(); ++k) {
        const PresetDescription& preset = description.preset(k);
        for (int32_t i = 0; i < preset.numValues; ++i) {
            // Relies on the index being in range, which the test before this one checks.
            const ParameterDescription& parameter = description.parameters[preset.values[i].index];
            if (!parameter.isStepped()) continue;
            const float value = preset.values[i].value;
            // Holds only for the one value that stands for its step. If 0.3 fell in a step whose
            // stepValue is 0.25, say, a preset listing 0.3 would fail and one listing 0.25 would
            // pass.
            EXPECT_EQ(value, parameter.stepValue(parameter.stepOf(value)))
                << preset.name << " " << parameter.symbol;
        }
    }
}

// What a preset shows is what typing that text gives back, so a musician can write it down.
TEST_P(PresetTable, EveryShownTextReadsBackAsAValueShowingIt) {
    const EffectDescription& description = GetParam().description;
    for (int32_t k = 0; k < description.numPresets(); ++k)
        for (int32_t i = 0; i < description.numParameters; ++i) {
            const ParameterDescription& parameter = description.parameters[i];
            const float value = description.presetValue(k, i);
            const std::string shown = displayText(parameter, value);
            // The label goes into the typed text because some choices show the same display and
            // differ only by it.
            const std::string text = shown + " " + labelText(parameter, value);
            float readBack = -1.0f;
            ASSERT_TRUE(valueForText(parameter, text.c_str(), readBack))
                << description.preset(k).name << " " << parameter.symbol << ": " << text;
            // Stricter than a comparison that lets signed zeros match: a preset showing "-0.0 dB"
            // may not come back as "+0.0 dB".
            EXPECT_EQ(displayText(parameter, readBack), shown)
                << description.preset(k).name << " " << parameter.symbol;
            // Equal displays do not prove equal steps, so the step is compared as well.
            if (parameter.isStepped()) {
                EXPECT_EQ(parameter.stepOf(readBack), parameter.stepOf(value))
                    << description.preset(k).name << " " << parameter.symbol;
            }
        }
}

// A preset chosen mid-song keeps the song's time: Tempo, Fine and Host Tempo, and only those.
TEST_P(PresetTable, KeepsTheTempoParametersAlone) {
    const EffectDescription& description = GetParam().description;
    std::set<std::string> kept;
    for (int32_t i = 0; i < description.numParameters; ++i)
        if (description.presetKeeps(i)) kept.insert(description.parameters[i].name);
    // Names are padded with spaces to ten characters, and the padding is part of the comparison.
    // Comparing whole sets catches a missing parameter as well as an extra one, in both effects.
    EXPECT_EQ(kept, (std::set<std::string>{"Tempo     ", "Fine      ", "Host Tempo"}));
}

TEST_P(PresetTable, LoadingAPresetSetsEveryValueButTheTempoAndKeepsTheBypass) {
    const EffectDescription& description = GetParam().description;
    const std::unique_ptr<DescribedEffect> effect = GetParam().make();
    // Set once, ahead of all loads, so each preset in turn has to leave it on.
    effect->setBypass(true);
    for (int32_t k = 0; k < description.numPresets(); ++k) {
        // Overwrites every parameter before each load, so a value left by the previous preset
        // cannot pass for one this preset set. Kept parameters must still read exactly 0.77f
        // afterwards; the others must equal presetValue, whether the preset lists them or not.
        for (int32_t i = 0; i < description.numParameters; ++i) effect->setParameter(i, 0.77f);
        effect->loadPreset(k);
        for (int32_t i = 0; i < description.numParameters; ++i)
            EXPECT_EQ(effect->getParameter(i),
                      description.presetKeeps(i) ? 0.77f : description.presetValue(k, i))
                << description.preset(k).name << " " << i;
        EXPECT_TRUE(effect->isBypassSet());
    }
    // The nearest indices on either side of the valid range, 0 to numPresets() - 1. Loading them
    // must leave the parameter as it was.
    for (const int32_t outOfRange : {-1, description.numPresets()}) {
        effect->setParameter(0, 0.77f);
        effect->loadPreset(outOfRange);
        EXPECT_EQ(effect->getParameter(0), 0.77f) << outOfRange;
    }
}

// The effect's name ends each test's name, so a failure tells which effect's presets it concerns.
INSTANTIATE_TEST_SUITE_P(Effects, PresetTable, ::testing::ValuesIn(kEffects),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace ondrel::testing
