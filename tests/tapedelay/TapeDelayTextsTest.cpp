// Names, labels and display texts of the 18 parameters as the host reads them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <ostream>
#include <string>
#include <vector>

#include "TapeDelayFixture.h"
#include "Vst2Effect.h"

namespace ondrel::testing {
namespace {

// A byte that is neither a terminator nor part of an expected text, so a position the effect did
// not write can be told apart from one it did.
constexpr char kPoison = '\x7f';
constexpr std::size_t kBufferSize = 64;

enum class Text { kName, kLabel, kDisplay };

// The text as written into a poisoned host buffer; fails if more than 12 bytes were touched.
std::string textOf(TapeDelay& effect, Text which, int32_t index) {
    char buffer[kBufferSize];
    std::fill(std::begin(buffer), std::end(buffer), kPoison);
    if (which == Text::kName)
        effect.getParameterName(index, buffer);
    else if (which == Text::kLabel)
        effect.getParameterLabel(index, buffer);
    else
        effect.getParameterDisplay(index, buffer);
    // Twelve bytes are eleven characters and the terminator. The search covers the rest of the
    // buffer, and a hit is recorded as a failure without stopping the caller, which still gets the
    // text.
    const char* untouched = std::find_if(std::begin(buffer) + 12, std::end(buffer),
                                         [](char c) { return c != kPoison; });
    EXPECT_EQ(untouched, std::end(buffer)) << "index " << index << " wrote past 12 bytes";
    // strnlen bounds the read, so a text left without a terminator gives a long, wrong string
    // instead of a read past the buffer.
    return std::string(buffer, strnlen(buffer, kBufferSize));
}

// What one parameter answers to the three text calls. The trailing spaces in the table count,
// because whole strings are compared.
struct DefaultTexts {
    const char* name;
    const char* label;
    const char* display;
};

// Index by index, the default program as the host shows it (Host Tempo past the VST 2 surface).
// Delay 1 and 2 read 3 and 5: 31 times the stored values lies just below those counts.
const DefaultTexts kDefaultTexts[TapeDelay::kNumParams] = {
    {"Tempo     ", "bpm     ", "120"},
    {"Fine      ", "bpm     ", "0.00"},
    {"Measure   ", "beat    ", "1/4"},
    {"Delay 1   ", "measures", "3"},
    {"Feedback 1", "amount  ", "40%"},
    {"Vol 1     ", "amount  ", "+0.0 dB"},
    {"Pan 1     ", "position ", "30 -> "},
    {"Wave 1", "waveform", "----------"},
    {"Speed 1", "measures", "----------"},
    {"Delay 2   ", "measures", "5"},
    {"Feedback 2", "amount  ", "40%"},
    {"Vol 2     ", "amount  ", "+0.0 dB"},
    {"Pan 2     ", "position ", "<- 30 "},
    {"Wave 2", "waveform", "----------"},
    {"Speed 2", "measures", "----------"},
    {"Filter", "digital", "6 dB"},
    {"Low Cutoff", "frequency", "OFF"},
    {"High Cutoff", "frequency", "OFF"},
    {"Host Tempo", "", "Off"},
};

TEST(TapeDelayTexts, OfTheDefaultProgramIndexByIndex) {
    auto effect = makeTapeDelay();
    // The loop runs to kNumParams and not to the VST 2 limit, since the effect is asked directly
    // and Host Tempo answers there too.
    for (int32_t index = 0; index < TapeDelay::kNumParams; ++index) {
        EXPECT_EQ(textOf(*effect, Text::kName, index), kDefaultTexts[index].name) << index;
        EXPECT_EQ(textOf(*effect, Text::kLabel, index), kDefaultTexts[index].label) << index;
        EXPECT_EQ(textOf(*effect, Text::kDisplay, index), kDefaultTexts[index].display) << index;
    }
}

// One parameter's text after some settings. The settings may include other parameters, because
// Wave and Speed show a value only when their line's pan is 0.5 or more.
struct TextCase {
    // Also used as the test's name suffix, so it must be unique in the list and made of letters,
    // digits and underscores only.
    const char* what;
    std::vector<Setting> settings;
    int32_t index;
    const char* display;
    const char* label;  // null: the label is not the point
    // Lets a failure message print the case's name in place of the raw bytes of the struct.
    friend std::ostream& operator<<(std::ostream& os, const TextCase& c) { return os << c.what; }
};

class TapeDelayEdgeTexts : public ::testing::TestWithParam<TextCase> {};

TEST_P(TapeDelayEdgeTexts, ShowTheSettingTheEngineUses) {
    auto effect = makeTapeDelay();
    // The settings go on top of the default program in the order given; parameters that a case
    // leaves out keep their default values.
    for (const auto& [index, value] : GetParam().settings) effect->setParameter(index, value);
    EXPECT_EQ(textOf(*effect, Text::kDisplay, GetParam().index), GetParam().display);
    // A null label has to be skipped, because comparing a string with a null pointer is undefined.
    if (GetParam().label) {
        EXPECT_EQ(textOf(*effect, Text::kLabel, GetParam().index), GetParam().label);
    }
}

using P = TapeDelay::Parameter;

INSTANTIATE_TEST_SUITE_P(
    Cases, TapeDelayEdgeTexts,
    ::testing::Values(
        TextCase{"Tempo0", {{P::kTempo, 0.0f}}, P::kTempo, "30", nullptr},
        TextCase{"Tempo1", {{P::kTempo, 1.0f}}, P::kTempo, "250", nullptr},
        TextCase{"Fine1", {{P::kFine, 1.0f}}, P::kFine, "1.00", nullptr},
        TextCase{"Measure0", {{P::kMeasure, 0.0f}}, P::kMeasure, "1/16", nullptr},
        TextCase{"Measure1", {{P::kMeasure, 1.0f}}, P::kMeasure, "1/1", nullptr},
        TextCase{"Delay1At0", {{P::kDelay1, 0.0f}}, P::kDelay1, "1", nullptr},
        TextCase{"Delay1At1", {{P::kDelay1, 1.0f}}, P::kDelay1, "32", nullptr},
        TextCase{"Delay2At1", {{P::kDelay2, 1.0f}}, P::kDelay2, "32", nullptr},
        TextCase{"Feedback1Full", {{P::kFeedback1, 1.0f}}, P::kFeedback1, "100%", nullptr},
        TextCase{"Feedback2Zero", {{P::kFeedback2, 0.0f}}, P::kFeedback2, "0%", nullptr},
        TextCase{"Vol1Full", {{P::kVol1, 1.0f}}, P::kVol1, "+6.0 dB", nullptr},
        TextCase{"Vol1Silent", {{P::kVol1, 0.0f}}, P::kVol1, "-INF dB", nullptr},
        TextCase{"Vol2Quarter", {{P::kVol2, 0.25f}}, P::kVol2, "-6.0 dB", nullptr},
        TextCase{"Pan1AutoNoWidth", {{P::kPan1, 0.5f}}, P::kPan1, "Auto 0%", "width   "},
        TextCase{"Pan1AutoFull", {{P::kPan1, 1.0f}}, P::kPan1, "Auto 100%", "width   "},
        TextCase{"Pan1Centre", {{P::kPan1, 0.25f}}, P::kPan1, " 0 -> ", "position "},
        TextCase{"Pan1HardLeft", {{P::kPan1, 0.0f}}, P::kPan1, "<- 50 ", "position "},
        TextCase{"Pan1NearlyHardRight", {{P::kPan1, 0.49999997f}}, P::kPan1, "50 -> ", "position "},
        TextCase{"Pan2AutoHalf", {{P::kPan2, 0.75f}}, P::kPan2, "Auto 50%", "width   "},
        TextCase{"Wave1ShownFromHalfPan", {{P::kPan1, 0.5f}}, P::kWave1, "SINE", nullptr},
        TextCase{"Wave1Last", {{P::kPan1, 1.0f}, {P::kWave1, 1.0f}}, P::kWave1, "SAW DN", nullptr},
        TextCase{
            "Wave2Square", {{P::kPan2, 0.6f}, {P::kWave2, 0.2f}}, P::kWave2, "SQUARE", nullptr},
        TextCase{"Wave2HiddenBelowHalfPan",
                 {{P::kPan2, 0.49f}, {P::kWave2, 0.5f}},
                 P::kWave2,
                 "----------",
                 nullptr},
        TextCase{"Speed1Default", {{P::kPan1, 0.5f}}, P::kSpeed1, "4", nullptr},
        TextCase{
            "Speed1Longest", {{P::kPan1, 1.0f}, {P::kSpeed1, 1.0f}}, P::kSpeed1, "64", nullptr},
        TextCase{
            "Speed2Shortest", {{P::kPan2, 1.0f}, {P::kSpeed2, 0.0f}}, P::kSpeed2, "1", nullptr},
        TextCase{"FilterHalfIsLabelledAnalog", {{P::kFilter, 0.5f}}, P::kFilter, "6 dB", "analog"},
        TextCase{"FilterJustBelowHalf", {{P::kFilter, 0.49f}}, P::kFilter, "24 dB", "digital"},
        TextCase{"FilterFull", {{P::kFilter, 1.0f}}, P::kFilter, "24 dB", "analog"},
        TextCase{"LowCutMid", {{P::kLowCutoff, 0.5f}}, P::kLowCutoff, "1.00 kHz", nullptr},
        TextCase{"LowCutTop", {{P::kLowCutoff, 1.0f}}, P::kLowCutoff, "22.0 kHz", nullptr},
        TextCase{"HighCutMid", {{P::kHighCutoff, 0.5f}}, P::kHighCutoff, "4.00 kHz", nullptr},
        TextCase{"HighCutBottom", {{P::kHighCutoff, 0.0f}}, P::kHighCutoff, "1 Hz", nullptr}),
    [](const auto& info) { return info.param.what; });

// The VST 2 surface ends before Host Tempo, which the other formats alone show.
TEST(TapeDelayTexts, OutOfRangeIndicesLeaveTheHostBufferUntouched) {
    // The wrapper is queried here and not the bare effect, since the limit of 18 parameters
    // belongs to the wrapper; the effect itself would answer index 18 with Host Tempo.
    auto effect = std::make_unique<vst::Vst2Effect<TapeDelay>>(nullptr);
    // 18 is the first index past the surface. The negative ones, down to the smallest int32_t,
    // would pass a check that tested only the upper bound.
    for (int32_t index : {18, 19, 20, -1, 1000, INT32_MIN})
        for (Text which : {Text::kName, Text::kLabel, Text::kDisplay}) {
            char buffer[kBufferSize];
            std::fill(std::begin(buffer), std::end(buffer), kPoison);
            if (which == Text::kName)
                effect->getParameterName(index, buffer);
            else if (which == Text::kLabel)
                effect->getParameterLabel(index, buffer);
            else
                effect->getParameterDisplay(index, buffer);
            // The whole buffer must still hold the filler. Writing even an empty string would
            // fail, because its terminator replaces the first byte.
            EXPECT_TRUE(std::all_of(std::begin(buffer), std::end(buffer), [](char c) {
                return c == kPoison;
            })) << index;
        }
}

// Every value of the host's range, with each line in fixed and in auto-pan mode, so that wave
// and speed show their values too.
TEST(TapeDelayTexts, StayWithinElevenCharactersOverTheWholeRange) {
    for (float pan : {0.3f, 1.0f}) {
        auto effect = makeTapeDelay({{P::kPan1, pan}, {P::kPan2, pan}});
        for (int32_t index = 0; index < TapeDelay::kNumParams; ++index) {
            // Steps of 0.001 with both ends included, 1001 values in all, so texts that change
            // length partway through the range are met as well.
            for (int step = 0; step <= 1000; ++step) {
                effect->setParameter(index, float(step) / 1000.0f);
                // Eleven characters and the terminator fill the 12 bytes that textOf allows. The
                // label is checked at each step too, because for Pan and Filter it changes with
                // the value.
                EXPECT_LE(textOf(*effect, Text::kDisplay, index).size(), 11u) << index;
                EXPECT_LE(textOf(*effect, Text::kLabel, index).size(), 11u) << index;
            }
            // The smallest positive float: not zero, so a special case for zero does not catch it,
            // yet small enough to give a very large negative level in decibels.
            effect->setParameter(index, 1e-45f);
            EXPECT_LE(textOf(*effect, Text::kDisplay, index).size(), 11u) << index;
        }
    }
}

}  // namespace
}  // namespace ondrel::testing
