// CLAP's grid: a stepped parameter in whole plain steps numbered as they show, firstStep + k
// for setting k, which selects, shows and plays the k-th setting as the VST 2 build does; the
// defaults are the default setting's plain value.
#include <gtest/gtest.h>

#include <cmath>
#include <utility>
#include <vector>

#include "GridSweep.h"
#include "PluginCore.h"

namespace ondrel::testing {
namespace {

class ClapTarget final : public GridTarget {
  public:
    explicit ClapTarget(const EffectFormats& effect) : effect(effect), plugin(loadClap(effect)) {}

    void setStep(int32_t index, int32_t k) override {
        plugin->setPlainValue(index, plain(index, k));
    }
    void setValue(int32_t index, float value) override {
        plugin->setPlainValue(index, double(value));
    }
    Channels run(const float* input, int32_t frames) override {
        return testing::run(*plugin, input, frames);
    }
    void expectSetting(int32_t index, int32_t k) override {
        const ParameterDescription& p = effect.parameter(index);
        const float value = p.stepValue(k);
        EXPECT_EQ(plugin->plainValue(index), plain(index, k));
        EXPECT_EQ(recordValue(plugin->saveState().value_or(std::vector<uint8_t>{}), index), value);
        EXPECT_EQ(plugin->textFor(index, plain(index, k)).value_or("(refused)"),
                  valueText(p, value));
    }

  private:
    double plain(int32_t index, int32_t k) const {
        return double(effect.parameter(index).firstStep + k);
    }

    const EffectFormats& effect;
    std::unique_ptr<host::ClapPlugin> plugin;
};

class ClapGrid : public ::testing::TestWithParam<EffectFormats> {};

TEST_P(ClapGrid, WholeStepFirstStepPlusKPlaysShowsAndHoldsTheKthSetting) {
    ClapTarget target(GetParam());
    sweepEveryStep(GetParam(), target);
}

// A plain value between two steps is the lower one's, as CLAP truncates; one outside the range
// is the nearer end's, and one that is not finite is refused.
TEST_P(ClapGrid, APlainValueReadsAsTheStepItTruncatesTo) {
    const EffectFormats& e = GetParam();
    auto plugin = loadClap(e, false);
    for (int32_t position = 0; position <= e.numParams(); ++position) {
        const ParameterDescription& p =
            position == e.numParams() ? kBypassParameter : e.parameter(position);
        if (!p.isStepped()) continue;
        const double first = double(p.firstStep);
        const int32_t last = p.stepCount - 1;
        std::vector<std::pair<double, int32_t>> cases = {{first - 7.0, 0},
                                                         {first + last + 7.0, last}};
        for (int32_t k = 0; k <= last; ++k) cases.push_back({first + k + 0.999, k});
        for (const auto& [plain, k] : cases)
            EXPECT_EQ(plugin->textFor(position, plain).value_or("(refused)"),
                      valueText(p, p.stepValue(k)))
                << p.symbol << " at " << plain;
        // A value that is not finite shows as the end it reads as: NaN as the lowest.
        EXPECT_EQ(plugin->textFor(position, std::nan("")).value_or("(refused)"),
                  valueText(p, p.stepValue(0)))
            << p.symbol;
    }
}

TEST_P(ClapGrid, DefaultsAreTheDefaultSettingsPlainValue) {
    const EffectFormats& e = GetParam();
    auto plugin = loadClap(e, false);
    ASSERT_EQ(plugin->numParameters(), e.numParams() + 1);
    for (int32_t position = 0; position <= e.numParams(); ++position) {
        const ParameterDescription& p =
            position == e.numParams() ? kBypassParameter : e.parameter(position);
        const clap::ParamInfo& info = plugin->info(position);
        SCOPED_TRACE(p.symbol);
        if (p.isStepped()) {
            EXPECT_EQ(info.minValue, double(p.firstStep));
            EXPECT_EQ(info.maxValue, double(p.firstStep + p.stepCount - 1));
            EXPECT_EQ(info.defaultValue, double(p.firstStep + p.stepOf(p.defaultValue)));
        } else {
            EXPECT_EQ(info.minValue, 0.0);
            EXPECT_EQ(info.maxValue, 1.0);
            EXPECT_EQ(info.defaultValue, double(p.defaultValue));
        }
        EXPECT_EQ(plugin->plainValue(position), info.defaultValue);
    }
}

INSTANTIATE_TEST_SUITE_P(Effects, ClapGrid, ::testing::ValuesIn(effectFormats()),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace ondrel::testing
