// The echo view's marks against the render analysis of a real render of the click by
// ondrel-render, at the demo's settings.
#include <gtest/gtest.h>

#include <cstddef>
#include <ostream>
#include <string>
#include <vector>

#include "EchoAnalysis.h"
#include "EchoPicture.h"
#include "EffectSettings.h"
#include "Recording.h"
#include "RenderCommand.h"

namespace ondrel::editor {
namespace {

// One setup fed to both sides of the comparison: plugin and settings go to the render command,
// effect and the same settings to the picture, so effect and plugin must name the same effect.
struct DemoSetting {
    const char* name;
    // Held as a function and called only inside the test, so building the static table below does
    // not call it.
    const EditorEffect& (*effect)();
    const char* plugin;
    std::vector<Setting> settings;
};

// Must stay above kDemoSettings, which copies it while the file's statics are initialised in
// order.
const std::vector<Setting> kAnalog = {
    {"Filter", 0.7f}, {"High Cutoff", 0.5f}, {"Low Cutoff", 0.2f}};

// base is taken by value, so appending leaves the shared list as it was for the next entry.
std::vector<Setting> with(std::vector<Setting> base, const std::vector<Setting>& more) {
    base.insert(base.end(), more.begin(), more.end());
    return base;
}

// GoogleTest finds this by argument-dependent lookup, so it has to share DemoSetting's namespace;
// failures then show the name instead of raw bytes.
void PrintTo(const DemoSetting& demo, std::ostream* out) { *out << demo.name; }

// The four renders of scripts/demo.sh.
const DemoSetting kDemoSettings[] = {
    {"OndrelDefault", ondrelEditor, "ondrel", {}},
    {"OndrelAnalogAutoPan", ondrelEditor, "ondrel",
     with(kAnalog, {{"Feedback 1", 0.6f},
                    {"Pan 1", 1.0f},
                    {"Pan 2", 0.8f},
                    {"Wave 2", 0.5f},
                    {"Speed 1", 0.2f}})},
    {"LiteDefault", ondrelLiteEditor, "lite", {}},
    {"LiteAnalog", ondrelLiteEditor, "lite", with(kAnalog, {{"Feedback", 0.6f}})},
};

// The render's echoes of channel, as the view counts them: after the click, before the end.
std::vector<render::Echo> renderedEchoes(const render::Recording& sound, int channel,
                                         double until) {
    std::vector<render::Echo> echoes;
    for (const render::Echo& echo : render::findEchoes(sound, channel))
        if (echo.seconds * 1000.0 >= render::kEchoSpacingMs && echo.seconds < until)
            echoes.push_back(echo);
    return echoes;
}

class EchoViewTest : public ::testing::TestWithParam<DemoSetting> {};

TEST_P(EchoViewTest, MarksMatchTheAnalysisOfARealRender) {
    const DemoSetting& demo = GetParam();
    testing::TemporaryFolder folder;
    // Has to come first: the render below reads click.wav from this folder.
    ASSERT_EQ(testing::runCommand(ONDREL_DEMO_INPUT, {"notes.wav", "click.wav"}, folder.path())
                  .exitStatus,
              0);
    std::vector<std::string> arguments = {"--plugin", demo.plugin, "--tail", "3"};
    // to_string writes six decimals, so 0.7f becomes "Filter=0.700000", which still names the same
    // float; a setting needing more digits would differ from the one the picture gets.
    for (const auto& [name, value] : demo.settings) {
        arguments.push_back("--set");
        arguments.push_back(name + "=" + std::to_string(value));
    }
    arguments.push_back("click.wav");
    arguments.push_back("out.wav");
    const testing::CommandResult rendered = testing::runRender(arguments, folder.path());
    ASSERT_EQ(rendered.exitStatus, 0) << rendered.err;
    const render::Recording sound = render::readRecording(folder / "out.wav");

    const std::vector<float> values = valuesOf(demo.effect(), demo.settings);
    const EchoPicture picture = echoPicture(demo.effect(), values.data());
    ASSERT_EQ(picture.channels, sound.channels);
    // Peaks near the render's end are cut off by it.
    const double until = sound.seconds() - 2.0 * render::kEchoSpacingMs / 1000.0;
    for (int channel = 0; channel < sound.channels; ++channel) {
        const std::vector<render::Echo> expected = renderedEchoes(sound, channel, until);
        std::vector<EchoMark> marks;
        for (const EchoMark& mark : picture.marks)
            if (mark.channel == channel && mark.seconds < until) marks.push_back(mark);
        // Two empty lists would agree and prove nothing.
        ASSERT_FALSE(expected.empty());
        // Fatal on a mismatch, because the loop pairs marks and echoes by position and indexes
        // both lists.
        ASSERT_EQ(marks.size(), expected.size()) << "channel " << channel;
        for (std::size_t i = 0; i < marks.size(); ++i) {
            // Times must agree to within a few units in the last place, while levels may differ by
            // rounding up to 1e-9 dB.
            EXPECT_DOUBLE_EQ(marks[i].seconds, expected[i].seconds) << "echo " << i;
            EXPECT_NEAR(marks[i].levelDb, expected[i].levelDb, 1e-9) << "echo " << i;
        }
    }
}

// The name becomes the test's suffix, as in "/LiteAnalog", so each must be unique and free of
// spaces and punctuation.
INSTANTIATE_TEST_SUITE_P(DemoSettings, EchoViewTest, ::testing::ValuesIn(kDemoSettings),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace ondrel::editor
