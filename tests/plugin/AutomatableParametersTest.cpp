// Both plug-ins answer "can parameter index be automated" through their record: Ardour gives a
// parameter that answers 0 no automation lane.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

#include "PluginFixture.h"

namespace ondrel::testing {
namespace {

// Loads each plug-in through its library and asks through the dispatcher whether an index can be
// automated. The parameter count in each case fixes where the answer must change from 1 to 0, so
// it is first checked against the effect's own record.
struct PluginCase {
    const char* what;
    const char* path;
    int32_t parameters;
};

void PrintTo(const PluginCase& c, std::ostream* os) { *os << c.what; }

class AutomatableParameters : public ::testing::TestWithParam<PluginCase> {};

TEST_P(AutomatableParameters, EveryParameterAndNothingElse) {
    const PluginCase& plugin = GetParam();
    PluginLibrary library(plugin.path);
    HostedEffect effect(library.instantiate());
    ASSERT_NE(effect.record(), nullptr);
    ASSERT_EQ(effect.record()->numParams, plugin.parameters);

    struct Case {
        int32_t index;
        intptr_t answer;
    };
    const int32_t last = plugin.parameters - 1;
    // The cases sit on both sides of each limit: with 18 parameters, 17 must answer 1 and 18 must
    // answer 0. The extreme integers catch index arithmetic that overflows.
    for (const Case c : {Case{std::numeric_limits<int32_t>::min(), 0}, Case{-1, 0}, Case{0, 1},
                         Case{1, 1}, Case{last, 1}, Case{plugin.parameters, 0},
                         Case{std::numeric_limits<int32_t>::max(), 0}}) {
        // A freshly filled buffer for each case shows whether the request wrote through the host's
        // pointer, which it must not.
        HostBuffer buffer = poisonedBuffer();
        EXPECT_EQ(effect.dispatch(vst::effCanBeAutomated, c.index, 0, buffer.data()), c.answer)
            << "index " << c.index;
        EXPECT_TRUE(untouched(buffer)) << "index " << c.index;
    }
}

INSTANTIATE_TEST_SUITE_P(Plugins, AutomatableParameters,
                         ::testing::Values(PluginCase{"Ondrel", ONDREL_PLUGIN, 18},
                                           PluginCase{"OndrelLite", ONDREL_LITE_PLUGIN, 9}),
                         [](const auto& info) { return std::string(info.param.what); });

}  // namespace
}  // namespace ondrel::testing
