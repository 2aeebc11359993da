// The parameter tables every format and tool reads: each step's value lies in its step, every
// text reads back as a value that shows it, and the texts people type find what they mean.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "TapeDelay.h"
#include "TapeDelayCI.h"

namespace ondrel::testing {
namespace {

// Checks the parameter tables of both effects directly, with no plug-in loaded. One suite runs
// over each whole table: step arithmetic first, then the way from value to text through
// displayText and labelText and back through valueForText, then the defaults against a real
// effect's programs. A second suite takes single typed texts, each with the display it must lead
// to or none if it must be refused. probeValues feeds the sweeps, and sameSetting decides when two
// texts count as equal.
struct Table {
    const char* name;
    const ParameterDescription* parameters;
    // Bounds every loop over parameters, and also tells the defaults test which effect to build.
    int32_t count;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of Table;
// failures then print the name instead of raw bytes.
void PrintTo(const Table& table, std::ostream* out) { *out << table.name; }

const Table kTables[] = {{"Ondrel", TapeDelay::kParameters, TapeDelay::kNumParams},
                         {"OndrelLite", TapeDelayCI::kParameters, TapeDelayCI::kNumParams}};

// Values across the range, ends, thresholds and their neighbours included.
std::vector<float> probeValues() {
    // Yields 1009 values: 1001 even steps, which hit 0, 0.25, 0.5 and 1 exactly, and the two
    // nearest floats around each of those four. The neighbour below 0 and the one above 1 lie
    // outside the range, so callers skip them.
    std::vector<float> values;
    for (int k = 0; k <= 1000; ++k) values.push_back(float(k) / 1000.0f);
    for (float edge : {0.0f, 0.25f, 0.5f, 1.0f}) {
        values.push_back(std::nextafter(edge, 2.0f));
        values.push_back(std::nextafter(edge, -1.0f));
    }
    return values;
}

// The space is added even when the label is empty, so valueForText also has to accept a text that
// ends in a space. The label is asked for at this value because it may change with the setting.
std::string withLabel(const ParameterDescription& parameter, float value) {
    return displayText(parameter, value) + " " + labelText(parameter, value);
}

class ParameterTable : public ::testing::TestWithParam<Table> {};

TEST_P(ParameterTable, EveryStepValueLiesInItsStepAndTheStepsCoverTheRange) {
    for (int32_t index = 0; index < GetParam().count; ++index) {
        const ParameterDescription& parameter = GetParam().parameters[index];
        if (!parameter.isStepped()) continue;
        for (int32_t step = 0; step < parameter.stepCount; ++step)
            EXPECT_EQ(parameter.stepOf(parameter.stepValue(step)), step)
                << parameter.symbol << " step " << step;
        // The top end needs its own check: scaling 1.0 by 4 steps, for example, gives 4, while the
        // last step is 3.
        EXPECT_EQ(parameter.stepOf(0.0f), 0) << parameter.symbol;
        EXPECT_EQ(parameter.stepOf(1.0f), parameter.stepCount - 1) << parameter.symbol;
        // Between the step values only the bounds are checked, not which step a value falls in.
        for (float value : probeValues()) {
            if (value < 0.0f || value > 1.0f) continue;
            EXPECT_GE(parameter.stepOf(value), 0) << parameter.symbol << " at " << value;
            EXPECT_LT(parameter.stepOf(value), parameter.stepCount)
                << parameter.symbol << " at " << value;
        }
        // Only this kind shows a plain count, so with firstStep 1 the step 0 must show "1".
        // Choices are stepped too but have texts of their own.
        if (parameter.kind != ParameterKind::kSteps) continue;
        for (int32_t step = 0; step < parameter.stepCount; ++step)
            EXPECT_EQ(displayText(parameter, parameter.stepValue(step)),
                      std::to_string(parameter.firstStep + step))
                << parameter.symbol;
    }
}

// Two texts that name the same setting: equal, or both a zero that one writes with a sign or
// a side ("-0.0 dB" just below unity, "<-  0" just left of the centre).
bool sameSetting(const std::string& a, const std::string& b) {
    // A text counts as zero if it has a '0' and no other digit. "-0.0 dB" therefore matches "+0.0
    // dB", while "-0.1 dB" and "OFF" have to match exactly.
    const auto onlyZeros = [](const std::string& text) {
        return text.find_first_of("123456789") == std::string::npos &&
               text.find('0') != std::string::npos;
    };
    return a == b || (onlyZeros(a) && onlyZeros(b));
}

// What a host shows for any value, typed back with its label, gives a value that shows the
// same; typed without it, one whose display is the same (the first of the settings that show
// "12 dB").
TEST_P(ParameterTable, EveryTextReadsBackAsAValueThatShowsIt) {
    for (int32_t index = 0; index < GetParam().count; ++index) {
        const ParameterDescription& parameter = GetParam().parameters[index];
        for (float value : probeValues()) {
            if (value < 0.0f || value > 1.0f) continue;
            for (const bool labelled : {true, false}) {
                // Both the probed value and the one found are turned into text by this same
                // function, so a labelled text is compared with a labelled one.
                const auto text = [&](float v) {
                    return labelled ? withLabel(parameter, v) : displayText(parameter, v);
                };
                float found = -1.0f;
                // Stops the test on failure, since found holds no result to compare then.
                ASSERT_TRUE(valueForText(parameter, text(value).c_str(), found))
                    << parameter.symbol << " '" << text(value) << "'";
                // Texts are compared rather than values, because many neighbouring values round to
                // the same text.
                EXPECT_TRUE(sameSetting(text(found), text(value)))
                    << parameter.symbol << " '" << text(value) << "' gave " << found
                    << ", which shows '" << text(found) << "'";
            }
        }
        // The full choice text must lead back to its own step, not just to one that looks alike,
        // so no two choices of a parameter may share it.
        if (parameter.kind == ParameterKind::kChoice)
            for (int32_t step = 0; step < parameter.stepCount; ++step) {
                float found = -1.0f;
                ASSERT_TRUE(valueForText(parameter, choiceText(parameter, step).c_str(), found));
                EXPECT_EQ(parameter.stepOf(found), step) << choiceText(parameter, step);
            }
    }
}

TEST_P(ParameterTable, DefaultsAreEveryProgramsValues) {
    // The effect is recognised by its parameter count, which works only while the two tables
    // differ in length. The casts give both branches one common pointer type, as the conditional
    // operator needs.
    auto effect = std::unique_ptr<DescribedEffect>(
        GetParam().count == TapeDelay::kNumParams ? static_cast<DescribedEffect*>(new TapeDelay)
                                                  : static_cast<DescribedEffect*>(new TapeDelayCI));
    for (int32_t program = 0; program < DescribedEffect::kNumPrograms; ++program)
        for (int32_t index = 0; index < GetParam().count; ++index)
            EXPECT_EQ(effect->programValue(program, index),
                      GetParam().parameters[index].defaultValue)
                << program << " " << index;
}

INSTANTIATE_TEST_SUITE_P(Effects, ParameterTable, ::testing::ValuesIn(kTables),
                         [](const auto& info) { return std::string(info.param.name); });

struct TypedText {
    const char* what;
    const ParameterDescription& parameter;
    const char* text;
    // When empty, the exact value is not compared; shows alone decides whether the text must be
    // found.
    std::optional<float> value;  // empty: no value shows it
    const char* shows;           // what the value found displays
};

void PrintTo(const TypedText& c, std::ostream* out) { *out << c.what; }

using D = TapeDelay;
using L = TapeDelayCI;

// Many rows sit where two readings meet: "50 ->" must stay a pan position and not become auto pan,
// and "22 kHz" must not turn into "OFF". The first field also becomes the test's name, so it must
// be unique and made of letters, digits or underscores.
const TypedText kTypedTexts[] = {
    {"LevelAtUnity", D::kParameters[D::kVol1], "0 dB", 0.5f, "+0.0 dB"},
    {"LevelSilent", D::kParameters[D::kVol2], "-INF dB", 0.0f, "-INF dB"},
    {"LevelBeyondTheTop", D::kParameters[D::kVol1], "+7 dB", std::nullopt, ""},
    {"PercentOnAStepBoundary", D::kParameters[D::kFeedback1], "29%", std::nullopt, "29%"},
    {"PercentBeyondTheTop", L::kParameters[L::kFeedback], "150%", std::nullopt, ""},
    {"ChoiceExactOnly", D::kParameters[D::kFilter], "13 dB analog", std::nullopt, ""},
    {"ChoiceWithLabel", L::kParameters[L::kFilter], "18 dB analog", std::nullopt, "18 dB"},
    {"ChoiceWithoutLabelTakesTheFirst", D::kParameters[D::kFilter], "12dB", std::nullopt, "12 dB"},
    {"ChoiceInAnyCase", D::kParameters[D::kWave2], "saw dn", std::nullopt, "SAW DN"},
    {"CountRoundsToTheNearest", D::kParameters[D::kTempo], "97.6 bpm", std::nullopt, "98"},
    {"CountBeyondTheRange", L::kParameters[L::kTempo], "300", std::nullopt, ""},
    {"FarRightIsNotAutoPan", D::kParameters[D::kPan1], "50 ->", std::nullopt, "50 -> "},
    {"LeftOfCentre", D::kParameters[D::kPan2], "<- 20", 0.15f, "<- 20 "},
    {"AutoPanWidth", D::kParameters[D::kPan1], "Auto 37%", std::nullopt, "Auto 37%"},
    {"TopCutoffIsNotOff", D::kParameters[D::kHighCutoff], "22 kHz", std::nullopt, "22.0 kHz"},
    {"BottomCutoffIsNotOff", L::kParameters[L::kLowCutoff], "1 Hz", std::nullopt, "1 Hz"},
    {"CutoffOff", L::kParameters[L::kHighCutoff], "off", 1.0f, "OFF"},
    {"CutoffInKilohertz", D::kParameters[D::kLowCutoff], "1.5khz", std::nullopt, "1.50 kHz"},
    {"MixDryDown", L::kParameters[L::kMix], "100/50", 0.25f, "100/50"},
    {"MixWetDown", L::kParameters[L::kMix], "50/100", 0.75f, "50/100"},
    {"MixNeitherFull", L::kParameters[L::kMix], "50/50", std::nullopt, ""},
    {"FineWithUnit", L::kParameters[L::kFine], "0.25 bpm", 0.25f, "0.25"},
    {"NotANumber", D::kParameters[D::kFeedback2], "lots", std::nullopt, ""},
};

class TypedTexts : public ::testing::TestWithParam<TypedText> {};

TEST_P(TypedTexts, FindTheValueTheyMean) {
    const TypedText& c = GetParam();
    float value = -1.0f;
    const bool found = valueForText(c.parameter, c.text, value);
    // An empty shows means valueForText must refuse the text, as for "300" bpm; such a row ends at
    // the return below.
    EXPECT_EQ(found, *c.shows != 0) << value;
    if (!found) return;
    char shown[kParameterTextSize] = {};
    c.parameter.display(value, shown);
    // Compared character by character, padding included: "50 ->" has to show as "50 -> " with its
    // trailing space.
    EXPECT_STREQ(shown, c.shows);
    if (c.value) {
        // No tolerance: "<- 20" must give the very float 0.15f.
        EXPECT_EQ(value, *c.value);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, TypedTexts, ::testing::ValuesIn(kTypedTexts),
                         [](const auto& info) { return std::string(info.param.what); });

}  // namespace
}  // namespace ondrel::testing
