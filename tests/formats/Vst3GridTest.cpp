// VST 3's grid: setting k of a parameter with stepCount S is the host value k / S, and it
// selects, shows and plays the k-th setting as the VST 2 build does; the defaults sit on it.
#include <gtest/gtest.h>

#include <cmath>
#include <utility>
#include <vector>

#include "GridSweep.h"
#include "PluginCore.h"

namespace ondrel::testing {
namespace {

class Vst3Target final : public GridTarget {
  public:
    explicit Vst3Target(const EffectFormats& effect) : effect(effect), plugin(loadVst3(effect)) {}

    void setStep(int32_t index, int32_t k) override {
        plugin->setParameterAt(index, 0, at(index, k));
    }
    void setValue(int32_t index, float value) override {
        plugin->setParameterAt(index, 0, double(value));
    }
    Channels run(const float* input, int32_t frames) override {
        return testing::run(*plugin, input, frames);
    }
    void expectSetting(int32_t index, int32_t k) override {
        const ParameterDescription& p = effect.parameter(index);
        const float value = p.stepValue(k);
        EXPECT_EQ(recordValue(plugin->saveState(), index), value);
        EXPECT_EQ(plugin->parameterDisplay(index), valueText(p, value));
        EXPECT_EQ(vst3Text(*plugin, index, at(index, k)), valueText(p, value));
        EXPECT_EQ(
            plugin->controller().normalizedParamToPlain(plugin->parameterId(index), at(index, k)),
            double(k));
    }

  private:
    double at(int32_t index, int32_t k) const {
        return double(k) / double(effect.parameter(index).stepCount - 1);
    }

    const EffectFormats& effect;
    std::unique_ptr<host::Vst3Plugin> plugin;
};

class Vst3Grid : public ::testing::TestWithParam<EffectFormats> {};

TEST_P(Vst3Grid, SettingKAtKOverSPlaysShowsAndHoldsTheKthSetting) {
    Vst3Target target(GetParam());
    sweepEveryStep(GetParam(), target);
}

// Every value of setting k's share of 0..1 reads as setting k: floor(v (S + 1)), not the nearest
// of the k / S; a value outside 0..1 reads as the nearer end, and one that is not finite is
// refused.
TEST_P(Vst3Grid, AValueReadsAsTheSettingWhoseShareHoldsIt) {
    const EffectFormats& e = GetParam();
    auto plugin = loadVst3(e, false);
    for (int32_t position = 0; position <= e.numParams(); ++position) {
        const ParameterDescription& p =
            position == e.numParams() ? kBypassParameter : e.parameter(position);
        if (!p.isStepped()) continue;
        const double settings = double(p.stepCount);
        const int32_t last = p.stepCount - 1;
        std::vector<std::pair<double, int32_t>> cases = {{-0.5, 0}, {1.5, last}, {1.0, last}};
        for (int32_t k = 0; k <= last; ++k) {
            cases.push_back({(double(k) + 1e-6) / settings, k});
            cases.push_back({(double(k) + 1.0 - 1e-6) / settings, k});
        }
        for (const auto& [value, k] : cases) {
            EXPECT_EQ(vst3Text(*plugin, position, value), valueText(p, p.stepValue(k)))
                << p.symbol << " at " << value;
            EXPECT_EQ(
                plugin->controller().normalizedParamToPlain(plugin->parameterId(position), value),
                double(k))
                << p.symbol << " at " << value;
        }
        // A value that is not finite shows as the end it reads as: NaN as the lowest.
        EXPECT_EQ(vst3Text(*plugin, position, std::nan("")), valueText(p, p.stepValue(0)))
            << p.symbol;
    }
}

TEST_P(Vst3Grid, DefaultsAreTheDefaultSettingOverS) {
    const EffectFormats& e = GetParam();
    auto plugin = loadVst3(e, false);
    // The effect's, the bypass, and the preset selector, which VST 3 alone has.
    ASSERT_EQ(plugin->numParameters(), e.numParams() + 2);
    for (int32_t position = 0; position <= e.numParams(); ++position) {
        const ParameterDescription& p =
            position == e.numParams() ? kBypassParameter : e.parameter(position);
        const vst3::ParameterInfo& info = plugin->parameterInfo(position);
        SCOPED_TRACE(p.symbol);
        if (p.isStepped()) {
            const int32_t s = p.stepCount - 1;
            EXPECT_EQ(info.stepCount, s);
            EXPECT_EQ(info.defaultNormalizedValue, double(p.stepOf(p.defaultValue)) / double(s));
        } else {
            EXPECT_EQ(info.stepCount, 0);
            EXPECT_EQ(info.defaultNormalizedValue, double(p.defaultValue));
        }
        EXPECT_EQ(plugin->controller().getParamNormalized(info.id), info.defaultNormalizedValue);
    }
}

INSTANTIATE_TEST_SUITE_P(Effects, Vst3Grid, ::testing::ValuesIn(effectFormats()),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace ondrel::testing
