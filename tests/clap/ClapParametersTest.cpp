// What a CLAP host learns of each effect's parameters: ids, flags, ranges and defaults from the
// description, texts both ways for every step and across every continuous range, and texts
// that name the same settings as the VST build's display.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "ClapEffects.h"
#include "TapeDelay.h"

namespace ondrel::testing {
namespace {

using clap::ParamInfo;

class ClapParameters : public ::testing::TestWithParam<const ClapEffect*> {};

// The values a continuous parameter is tried at: a fine grid and its marks.
std::vector<double> continuousValues(const ParameterDescription& p) {
    std::vector<double> values;
    for (int i = 0; i <= 400; ++i) values.push_back(i / 400.0);
    for (int m = 0; m < p.numMarks; ++m) values.push_back(double(p.marks[m]));
    return values;
}

std::vector<double> plainValues(const ParameterDescription& p) {
    if (!p.isStepped()) return continuousValues(p);
    std::vector<double> steps;
    for (int32_t s = 0; s < p.stepCount; ++s) steps.push_back(double(p.firstStep + s));
    return steps;
}

std::string trimmed(const std::string& text) {
    const auto first = text.find_first_not_of(' ');
    if (first == std::string::npos) return "";
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

TEST_P(ClapParameters, InfoFollowsTheDescription) {
    const ClapEffect& effect = *GetParam();
    auto plugin = loadClap(effect);
    ASSERT_EQ(plugin->numParameters(), effect.numParams + 1);
    for (int32_t i = 0; i < effect.numParams; ++i) {
        const ParameterDescription& p = effect.parameter(i);
        const ParamInfo& info = plugin->info(i);
        SCOPED_TRACE(p.symbol);
        EXPECT_EQ(info.id, p.id);
        EXPECT_EQ(plugin->parameterName(i), trimmed(p.name));
        EXPECT_EQ(info.flags & clap::kParamIsAutomatable, clap::kParamIsAutomatable);
        EXPECT_EQ((info.flags & clap::kParamIsStepped) != 0, p.isStepped());
        EXPECT_EQ((info.flags & clap::kParamIsEnum) != 0, p.kind == ParameterKind::kChoice);
        EXPECT_EQ(info.flags & clap::kParamIsBypass, 0u);
        EXPECT_EQ(info.minValue, p.isStepped() ? p.firstStep : 0.0);
        EXPECT_EQ(info.maxValue, p.isStepped() ? p.firstStep + p.stepCount - 1 : 1.0);
        EXPECT_EQ(info.defaultValue, effect.plain(i, p.defaultValue));
        EXPECT_EQ(plugin->plainValue(i), info.defaultValue);
    }
    const ParamInfo& bypass = plugin->info(effect.bypassIndex());
    EXPECT_EQ(bypass.id, effect.bypassId);
    EXPECT_EQ(plugin->parameterName(effect.bypassIndex()), "Bypass");
    EXPECT_EQ(bypass.flags & (clap::kParamIsBypass | clap::kParamIsStepped),
              clap::kParamIsBypass | clap::kParamIsStepped);
    EXPECT_EQ(bypass.minValue, 0.0);
    EXPECT_EQ(bypass.maxValue, 1.0);
    EXPECT_EQ(bypass.defaultValue, 0.0);
}

// text -> value -> text gives the same text, and a step's text gives that step back.
TEST_P(ClapParameters, TextsRoundTripForEveryParameter) {
    const ClapEffect& effect = *GetParam();
    auto plugin = loadClap(effect);
    for (int32_t i = 0; i < effect.numParams; ++i) {
        const ParameterDescription& p = effect.parameter(i);
        SCOPED_TRACE(p.symbol);
        for (double value : plainValues(p)) {
            const auto text = plugin->textFor(i, value);
            ASSERT_TRUE(text && !text->empty()) << value;
            const auto back = plugin->valueFor(i, *text);
            ASSERT_TRUE(back) << *text;
            if (p.isStepped()) {
                EXPECT_EQ(*back, value) << *text;
            }
            EXPECT_EQ(plugin->textFor(i, *back), text) << value;
        }
        EXPECT_FALSE(plugin->valueFor(i, "no such text"));
    }
    const int32_t bypass = effect.bypassIndex();
    EXPECT_EQ(plugin->textFor(bypass, 0.0), "Off");
    EXPECT_EQ(plugin->textFor(bypass, 1.0), "On");
    EXPECT_EQ(plugin->valueFor(bypass, "on"), 1.0);
    EXPECT_EQ(plugin->valueFor(bypass, "Off"), 0.0);
    EXPECT_FALSE(plugin->valueFor(bypass, "maybe"));
}

// The VST build shows the same text for the same setting, its label after it ("120 bpm",
// "12 dB analog"). Ondrel's lines auto-pan, so that its LFO
// settings show.
TEST_P(ClapParameters, TextsAreTheVstDisplays) {
    const ClapEffect& effect = *GetParam();
    auto clapPlugin = loadClap(effect);
    auto vstPlugin = loadVst(effect);
    if (effect.numParams == TapeDelay::kNumParams) {
        vstPlugin->setParameter(TapeDelay::kPan1, 0.75f);
        vstPlugin->setParameter(TapeDelay::kPan2, 0.75f);
    }
    for (int32_t i = 0; i < effect.numVst2Params; ++i) {
        const ParameterDescription& p = effect.parameter(i);
        SCOPED_TRACE(p.symbol);
        const float original = vstPlugin->parameter(i);
        std::vector<std::string> displays;
        std::vector<std::string> labels;
        for (double value : plainValues(p)) {
            vstPlugin->setParameter(
                i, p.isStepped() ? p.stepValue(int32_t(value) - p.firstStep) : float(value));
            displays.push_back(trimmed(vstPlugin->parameterDisplay(i)));
            labels.push_back(trimmed(vstPlugin->parameterLabel(i)));
        }
        vstPlugin->setParameter(i, original);
        const std::vector<double> values = plainValues(p);
        for (std::size_t v = 0; v < values.size(); ++v) {
            EXPECT_EQ(clapPlugin->textFor(i, values[v]),
                      labels[v].empty() ? displays[v] : displays[v] + " " + labels[v])
                << values[v];
        }
    }
}

// Out-of-range values from a host read as the nearest end; values that are not finite are
// dropped, the parameter keeping the one it had.
TEST_P(ClapParameters, ValuesOutsideTheRangeAreClamped) {
    const ClapEffect& effect = *GetParam();
    auto plugin = loadClap(effect);
    for (int32_t i = 0; i < effect.numParams; ++i) {
        const ParamInfo& info = plugin->info(i);
        SCOPED_TRACE(info.name);
        plugin->setPlainValue(i, info.maxValue + 100.0);
        EXPECT_EQ(plugin->plainValue(i), info.maxValue);
        plugin->setPlainValue(i, -1.0e9);
        EXPECT_EQ(plugin->plainValue(i), info.minValue);
        plugin->setPlainValue(i, info.maxValue);
        for (double notFinite : {std::nan(""), double(INFINITY), -double(INFINITY)}) {
            plugin->setPlainValue(i, notFinite);
            EXPECT_EQ(plugin->plainValue(i), info.maxValue) << notFinite;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Effects, ClapParameters, ::testing::ValuesIn(clapEffects()),
                         [](const auto& info) { return std::string(info.param->name); });

}  // namespace
}  // namespace ondrel::testing
