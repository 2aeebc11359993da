// The project's plug-ins as the host sees them: record, texts and programs.
#include <gtest/gtest.h>

#include <string>

#include "HostedPlugin.h"

namespace {

using ondrel::host::HostedPlugin;
using ondrel::vst::fourCharCode;

// delayIndex is the parameter whose name and display are checked besides parameter 0, and
// delayName includes the trailing spaces. what ends the test's name, so it must be unique among
// the cases.
struct OwnPluginCase {
    const char* what;
    const char* path;
    int32_t parameters;
    int32_t outputs;
    int32_t uniqueId;
    int32_t delayIndex;
    const char* delayName;
};

// Makes a failing test print the case's name instead of the struct's raw bytes.
void PrintTo(const OwnPluginCase& c, std::ostream* os) { *os << c.what; }

class OwnPlugin : public testing::TestWithParam<OwnPluginCase> {};

TEST_P(OwnPlugin, RecordAnnouncesChannelsAndReplacingProcess) {
    const auto& expected = GetParam();
    auto plugin = HostedPlugin::load(expected.path);
    const auto& record = plugin->record();
    EXPECT_EQ(record.numParams, expected.parameters);
    // The program count is the same for both plug-ins, so it is not part of the case.
    EXPECT_EQ(record.numPrograms, 32);
    EXPECT_EQ(record.numInputs, 1);
    EXPECT_EQ(record.numOutputs, expected.outputs);
    EXPECT_EQ(record.uniqueID, expected.uniqueId);
    EXPECT_TRUE(plugin->replaces());
}

// Names come back with their padding; ten bytes is no reason to lose them in a zeroed buffer.
TEST_P(OwnPlugin, DefaultProgramReadsAsTheHostShowsIt) {
    const auto& expected = GetParam();
    auto plugin = HostedPlugin::load(expected.path);
    EXPECT_EQ(plugin->parameterName(0), "Tempo     ");
    EXPECT_EQ(plugin->parameterDisplay(0), "120");
    EXPECT_EQ(plugin->parameterLabel(0), "bpm     ");
    EXPECT_EQ(plugin->parameterName(expected.delayIndex), expected.delayName);
    EXPECT_EQ(plugin->parameterDisplay(expected.delayIndex), "3");
    // Parameter indices end at parameters - 1, so this asks one past the last and must give an
    // empty text, not a neighbour's name or leftovers.
    EXPECT_EQ(plugin->parameterName(expected.parameters), "");
}

TEST_P(OwnPlugin, ProgramNamesAreReadWithoutLeavingTheCurrentProgram) {
    auto plugin = HostedPlugin::load(GetParam().path);
    // The order matters: the program is chosen first, so that the edit to parameter 0 is made
    // while program 5 is current.
    plugin->setProgram(5);
    plugin->setParameter(0, 1.0f);
    const auto names = plugin->programNames();
    ASSERT_EQ(names.size(), 32u);
    for (const auto& name : names) EXPECT_EQ(name, "Default");
    EXPECT_EQ(plugin->program(), 5);
    // Parameter 0 shows 120 by default and 250 at full value. Reading 250 here shows that
    // collecting the names left the edit alone, which the program number by itself would not
    // prove.
    EXPECT_EQ(plugin->parameterDisplay(0), "250");
}

// The two cases differ in parameter count, outputs, identifier and delay name, but both keep that
// delay at index 3.
INSTANTIATE_TEST_SUITE_P(Plugins, OwnPlugin,
                         testing::Values(OwnPluginCase{"Ondrel", ONDREL_PLUGIN, 18, 2,
                                                       fourCharCode("QZR4"), 3, "Delay 1   "},
                                         OwnPluginCase{"OndrelLite", ONDREL_LITE_PLUGIN, 9, 1,
                                                       fourCharCode("QZR5"), 3, "Delay     "}),
                         [](const auto& info) { return std::string(info.param.what); });

}  // namespace
