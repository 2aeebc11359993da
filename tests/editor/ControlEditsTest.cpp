// How a drag, the wheel and a host's value move each kind of control, what dims one, and what
// a control shows: the rules every control of the editor follows.
#include <gtest/gtest.h>

#include <string>

#include "ControlEdits.h"
#include "TapeDelayCIParameters.h"
#include "TapeDelayParameters.h"

namespace ondrel::editor {
namespace {

using P = TapeDelayParameter;

const ParameterDescription& ondrel(int32_t index) { return kTapeDelayParameters[index]; }

TEST(ControlEdits, DragsMoveEachKindByItsOwnMeasure) {
    struct Case {
        const char* what;
        int32_t index;
        float start;
        double pixels;
        bool fine;
        int32_t step;  // the step it lands in; -1 for a continuous value
        float value;   // a continuous value
    };
    const float delay3 = ondrel(P::kDelay1).stepValue(2);
    const Case cases[] = {
        {"continuous, a quarter of the way", P::kFeedback1, 0.4f, 50.0, false, -1, 0.65f},
        {"continuous, finely", P::kFeedback1, 0.4f, 50.0, true, -1, 0.425f},
        {"continuous, past the top", P::kFeedback1, 0.9f, 100.0, false, -1, 1.0f},
        {"continuous, past the bottom", P::kFeedback1, 0.1f, -100.0, false, -1, 0.0f},
        // 32 counts over 200 pixels: 25 pixels are four steps.
        {"steps, evenly spread", P::kDelay1, delay3, 25.0, false, 6, 0.0f},
        {"steps, finely", P::kDelay1, delay3, 25.0, true, 2, 0.0f},
        {"steps, past the last", P::kDelay1, delay3, 400.0, false, 31, 0.0f},
        {"a choice, down past the first", P::kFilter, 0.0f, -50.0, false, 0, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const ParameterDescription& parameter = ondrel(c.index);
        const float value = draggedValue(parameter, c.start, c.pixels, c.fine);
        if (c.step < 0) {
            EXPECT_FLOAT_EQ(value, c.value);
        } else {
            EXPECT_EQ(parameter.stepOf(value), c.step);
            EXPECT_EQ(value, parameter.stepValue(c.step));  // well inside its step
        }
    }
}

TEST(ControlEdits, TheWheelStepsStepsAndNudgesValues) {
    const ParameterDescription& filter = ondrel(P::kFilter);
    EXPECT_EQ(filter.stepOf(wheeledValue(filter, filter.stepValue(3), 1, false)), 4);
    EXPECT_EQ(filter.stepOf(wheeledValue(filter, filter.stepValue(7), 1, false)), 7);
    EXPECT_EQ(filter.stepOf(wheeledValue(filter, filter.stepValue(0), -1, false)), 0);
    const ParameterDescription& feedback = ondrel(P::kFeedback1);
    EXPECT_FLOAT_EQ(wheeledValue(feedback, 0.4f, 1, false), 0.41f);
    EXPECT_FLOAT_EQ(wheeledValue(feedback, 0.4f, -1, true), 0.399f);
    EXPECT_EQ(wheeledValue(feedback, 1.0f, 1, false), 1.0f);
}

TEST(ControlEdits, AHostsValueIsKeptAsTheControlShowsIt) {
    const ParameterDescription& delay = ondrel(P::kDelay1);
    // Any value inside a step is kept as that step's own value, so that a drag from it moves
    // evenly; out-of-range values are clamped.
    EXPECT_EQ(keptValue(delay, delay.stepValue(4) + 0.01f), delay.stepValue(4));
    EXPECT_EQ(keptValue(delay, 7.0f), delay.stepValue(31));
    EXPECT_EQ(keptValue(ondrel(P::kFeedback1), -0.5f), 0.0f);
    EXPECT_EQ(keptValue(ondrel(P::kFeedback1), 0.123f), 0.123f);
}

TEST(ControlEdits, WaveAndSpeedAreDimmedUnlessTheirLineAutoPans) {
    float values[P::kNumParams];
    for (int32_t i = 0; i < P::kNumParams; ++i) values[i] = ondrel(i).defaultValue;
    values[P::kPan1] = 0.49f;
    values[P::kPan2] = 0.5f;
    EXPECT_TRUE(isDimmed(kTapeDelayParameters, P::kWave1, values));
    EXPECT_TRUE(isDimmed(kTapeDelayParameters, P::kSpeed1, values));
    EXPECT_FALSE(isDimmed(kTapeDelayParameters, P::kWave2, values));
    EXPECT_FALSE(isDimmed(kTapeDelayParameters, P::kSpeed2, values));
    for (const int32_t always : {P::kPan1, P::kFeedback1, P::kFilter, P::kTempo})
        EXPECT_FALSE(isDimmed(kTapeDelayParameters, always, values)) << always;
    EXPECT_FALSE(isDimmed(kTapeDelayCIParameters, TapeDelayCIParameter::kMix, values));
}

TEST(ControlEdits, ControlsShowTheEffectsTextsEvenWhenHidden) {
    EXPECT_EQ(shownText(ondrel(P::kFilter), ondrel(P::kFilter).stepValue(5)), "12 dB analog");
    EXPECT_EQ(shownText(ondrel(P::kWave1), ondrel(P::kWave1).stepValue(2)), "TRI");
    EXPECT_EQ(shownText(ondrel(P::kVol1), 0.5f), "+0.0 dB");
    EXPECT_EQ(shownText(ondrel(P::kHighCutoff), 1.0f), "OFF");
}

}  // namespace
}  // namespace ondrel::editor
