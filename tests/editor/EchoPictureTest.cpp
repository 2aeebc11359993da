// The echo view's marks against the render analysis of a real render of the click by
// ondrel-render, at the demo's settings, and how they follow a delay's length.
#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "EchoAnalysis.h"
#include "EchoPicture.h"
#include "Recording.h"
#include "RenderCommand.h"
#include "TapeDelayParameters.h"

namespace ondrel::editor {
namespace {

using Setting = std::pair<std::string, float>;

struct DemoSetting {
    const char* name;
    const EditorEffect& (*effect)();
    const char* plugin;
    std::vector<Setting> settings;
};

const std::vector<Setting> kAnalog = {
    {"Filter", 0.7f}, {"High Cutoff", 0.5f}, {"Low Cutoff", 0.2f}};

std::vector<Setting> with(std::vector<Setting> base, const std::vector<Setting>& more) {
    base.insert(base.end(), more.begin(), more.end());
    return base;
}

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

std::string trimmed(std::string text) {
    while (!text.empty() && text.back() == ' ') text.pop_back();
    return text;
}

std::vector<float> valuesOf(const EditorEffect& effect, const std::vector<Setting>& settings) {
    std::vector<float> values;
    for (int32_t i = 0; i < effect.numParameters; ++i)
        values.push_back(effect.parameters[i].defaultValue);
    for (const auto& [name, value] : settings) {
        bool found = false;
        for (int32_t i = 0; i < effect.numParameters; ++i) {
            if (trimmed(effect.parameters[i].name) != name) continue;
            values[std::size_t(i)] = value;
            found = true;
        }
        EXPECT_TRUE(found) << name;
    }
    return values;
}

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
    ASSERT_EQ(testing::runCommand(ONDREL_DEMO_INPUT, {"notes.wav", "click.wav"}, folder.path())
                  .exitStatus,
              0);
    std::vector<std::string> arguments = {"--plugin", demo.plugin, "--tail", "3"};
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
        ASSERT_FALSE(expected.empty());
        ASSERT_EQ(marks.size(), expected.size()) << "channel " << channel;
        for (std::size_t i = 0; i < marks.size(); ++i) {
            EXPECT_DOUBLE_EQ(marks[i].seconds, expected[i].seconds) << "echo " << i;
            EXPECT_NEAR(marks[i].levelDb, expected[i].levelDb, 1e-9) << "echo " << i;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(DemoSettings, EchoViewTest, ::testing::ValuesIn(kDemoSettings),
                         [](const auto& info) { return std::string(info.param.name); });

std::vector<EchoMark> marksOfLine(const EchoPicture& picture, int line) {
    std::vector<EchoMark> marks;
    for (const EchoMark& mark : picture.marks)
        if (mark.line == line && mark.channel == 0) marks.push_back(mark);
    return marks;
}

TEST(EchoViewDelays, MovingDelay1MovesItsMarksAndOnlyThose) {
    const EditorEffect& effect = ondrelEditor();
    // Line 2 fully right, so that the left output holds line 1 alone.
    std::vector<float> values = valuesOf(effect, {{"Pan 1", 0.0f}, {"Pan 2", 0.49999f}});
    const EchoPicture before = echoPicture(effect, values.data());
    const ParameterDescription& delay1 = effect.parameters[TapeDelayParameter::kDelay1];
    values[TapeDelayParameter::kDelay1] =
        delay1.stepValue(delay1.stepOf(values[TapeDelayParameter::kDelay1]) + 2);
    const EchoPicture after = echoPicture(effect, values.data());

    const std::vector<EchoMark> was = marksOfLine(before, 0);
    const std::vector<EchoMark> is = marksOfLine(after, 0);
    ASSERT_GE(was.size(), 2u);
    ASSERT_GE(is.size(), 2u);
    // Counts of 3 and then 5 quarter beats at 120 bpm; each repeat lands at a multiple of the
    // length.
    const double division = 60.0 / 120.0 / 4.0;
    EXPECT_NEAR(was[0].seconds, 3.0 * division, 1e-3);
    EXPECT_NEAR(is[0].seconds, 5.0 * division, 1e-3);
    EXPECT_NEAR(is[1].seconds, 10.0 * division, 1e-3);
    EXPECT_EQ(is[1].repeat, 2);
    for (const EchoMark& mark : after.marks) EXPECT_NE(mark.side, Side::kSwept);
    // Line 2's marks stay where they were.
    const std::vector<EchoMark> line2Before = marksOfLine(before, 1);
    const std::vector<EchoMark> line2After = marksOfLine(after, 1);
    EXPECT_TRUE(line2Before.empty() && line2After.empty());
}

TEST(EchoViewSweep, AnAutoPannedLinesEchoesSplitAsItsSweepSays) {
    const EditorEffect& effect = ondrelEditor();
    // Line 1 swept across the full width, line 2 far left; no filter, so each echo is one frame.
    const std::vector<float> values =
        valuesOf(effect, {{"Pan 1", 1.0f}, {"Pan 2", 0.0f}, {"Feedback 1", 0.7f}});
    const EchoPicture picture = echoPicture(effect, values.data());
    ASSERT_EQ(picture.sweeps.size(), 2u);
    ASSERT_FALSE(picture.sweeps[0].empty());
    EXPECT_TRUE(picture.sweeps[1].empty());
    const std::vector<float>& sweep = picture.sweeps[0];
    int checked = 0;
    for (const EchoMark& right : picture.marks) {
        if (right.channel != 1 || right.line != 0) continue;
        EXPECT_EQ(right.side, Side::kSwept);
        for (const EchoMark& left : picture.marks) {
            if (left.channel != 0 || left.seconds != right.seconds || left.line != 0) continue;
            // The right output takes m of the tap, the left 2 - m: m lies between the sweep's
            // values either side of the echo.
            const double ratio = std::pow(10.0, (right.levelDb - left.levelDb) / 20.0);
            const double m = 2.0 * ratio / (1.0 + ratio);
            const auto i = std::size_t(right.seconds / picture.sweepSeconds);
            ASSERT_LT(i + 1, sweep.size());
            const double low = std::min(sweep[i], sweep[i + 1]) - 1e-4;
            const double high = std::max(sweep[i], sweep[i + 1]) + 1e-4;
            EXPECT_GE(m, low) << "at " << right.seconds << " s";
            EXPECT_LE(m, high) << "at " << right.seconds << " s";
            ++checked;
        }
    }
    EXPECT_GE(checked, 4);
}

}  // namespace
}  // namespace ondrel::editor
