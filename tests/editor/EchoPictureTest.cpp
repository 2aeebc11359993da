// How the echo view's marks follow a delay's length and an auto-panned line's sweep, from the
// values alone.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

#include "EchoPicture.h"
#include "EffectSettings.h"
#include "TapeDelayParameters.h"

namespace ondrel::editor {
namespace {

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
