/*
 * Checks how a tape delay effect turns parameter values from 0 to 1 into texts, gains, filter
 * settings and a delay length in samples. Tables drive the first half: a case goes in through
 * setParameter, and the result is read back through the fixture's text helpers or the effect's
 * getters. The single tests after them cover state that outlives one call, namely stored values,
 * programs, program names and the sample rate. Two rules recur: a parameter is stored as given
 * while everything derived from it uses the clamped value, and the delay stays between 1 and 88199
 * samples in a ring of 88200.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <ostream>
#include <string>

#include "LiteEffectFixture.h"
#include "Vst2Effect.h"

namespace ondrel::testing {
namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInfinity = std::numeric_limits<float>::infinity();

// Comparing bits instead of floats lets a stored NaN equal itself and tells -0.0 from 0.0, which
// == treats as the same. The memcpy reads the representation without breaking the aliasing rules.
uint32_t bitsOf(float value) {
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

// The texts are compared in full, so the trailing blanks in the names and labels of the table are
// part of the expectation.
struct DefaultTextCase {
    int32_t index;
    const char* name;
    const char* label;
    const char* display;
};

// GoogleTest finds this operator by argument-dependent lookup and prints the case with it when a
// test fails. Without it the report would show the raw bytes of the struct. The other case types
// below have one for the same reason.
std::ostream& operator<<(std::ostream& out, const DefaultTextCase& c) {
    return out << "parameter " << c.index;
}

// LiteEffect already is a test fixture, so only WithParamInterface is added; deriving from
// TestWithParam as well would bring in a second ::testing::Test base.
class DefaultTexts : public LiteEffect, public ::testing::WithParamInterface<DefaultTextCase> {};

// Sets no parameter first, so the display texts are those of a newly built effect in its starting
// program.
TEST_P(DefaultTexts, ShowTheDefaultProgram) {
    const DefaultTextCase c = GetParam();
    EXPECT_EQ(name(c.index), c.name);
    EXPECT_EQ(label(c.index), c.label);
    EXPECT_EQ(display(c.index), c.display);
}

INSTANTIATE_TEST_SUITE_P(ByIndex, DefaultTexts,
                         ::testing::Values(DefaultTextCase{0, "Tempo     ", "bpm     ", "120"},
                                           DefaultTextCase{1, "Fine      ", "bpm     ", "0.00"},
                                           DefaultTextCase{2, "Measure   ", "beat    ", "1/4"},
                                           DefaultTextCase{3, "Delay     ", "measures", "3"},
                                           DefaultTextCase{4, "Feedback  ", "amount  ", "40%"},
                                           DefaultTextCase{5, "Mix", "wet/dry %", "100/100"},
                                           DefaultTextCase{6, "Filter", "digital", "6 dB"},
                                           DefaultTextCase{7, "Low Cutoff", "frequency", "OFF"},
                                           DefaultTextCase{8, "High Cutoff", "frequency", "OFF"}));

// The value is what the host would send, before any clamping, which lets one struct serve both the
// in-range and the out-of-range table.
struct DisplayCase {
    int32_t index;
    float value;
    const char* display;
};

std::ostream& operator<<(std::ostream& out, const DisplayCase& c) {
    return out << "parameter " << c.index << " at " << c.value << " reads " << c.display;
}

class DisplayTexts : public LiteEffect, public ::testing::WithParamInterface<DisplayCase> {};

TEST_P(DisplayTexts, FollowTheMapping) {
    const DisplayCase c = GetParam();
    effect.setParameter(c.index, c.value);
    EXPECT_EQ(display(c.index), c.display);
}

// The rows pin the rounding of each text as well as its end points. Fine rounds, so 0.257 reads
// 0.26, but Feedback truncates, so 0.999 reads 99% and only 1.0 reaches 100%. Mix shows wet before
// dry: 0.25 gives full wet and half dry, hence 100/50.
INSTANTIATE_TEST_SUITE_P(InRange, DisplayTexts,
                         ::testing::Values(DisplayCase{TapeDelayCI::kTempo, 0.0f, "30"},
                                           DisplayCase{TapeDelayCI::kTempo, 1.0f, "250"},
                                           DisplayCase{TapeDelayCI::kFine, 1.0f, "1.00"},
                                           DisplayCase{TapeDelayCI::kFine, 0.257f, "0.26"},
                                           DisplayCase{TapeDelayCI::kMeasure, 0.0f, "1/16"},
                                           DisplayCase{TapeDelayCI::kMeasure, 1.0f, "1/1"},
                                           DisplayCase{TapeDelayCI::kDelay, 0.0f, "1"},
                                           DisplayCase{TapeDelayCI::kDelay, 1.0f, "32"},
                                           DisplayCase{TapeDelayCI::kFeedback, 0.999f, "99%"},
                                           DisplayCase{TapeDelayCI::kFeedback, 1.0f, "100%"},
                                           DisplayCase{TapeDelayCI::kMix, 0.0f, "100/0"},
                                           DisplayCase{TapeDelayCI::kMix, 0.25f, "100/50"},
                                           DisplayCase{TapeDelayCI::kMix, 0.495f, "100/100"},
                                           DisplayCase{TapeDelayCI::kMix, 0.505f, "100/100"},
                                           DisplayCase{TapeDelayCI::kMix, 0.75f, "50/100"},
                                           DisplayCase{TapeDelayCI::kMix, 1.0f, "0/100"},
                                           DisplayCase{TapeDelayCI::kLowCutoff, 0.5f, "1.00 kHz"},
                                           DisplayCase{TapeDelayCI::kLowCutoff, 1.0f, "22.0 kHz"},
                                           DisplayCase{TapeDelayCI::kHighCutoff, 0.5f, "4.00 kHz"},
                                           DisplayCase{TapeDelayCI::kHighCutoff, 0.0f, "1 Hz"}));

// Outside the host's range every mapping and text reads the value clamped to 0..1.
INSTANTIATE_TEST_SUITE_P(OutOfRange, DisplayTexts,
                         ::testing::Values(DisplayCase{TapeDelayCI::kTempo, -5.0f, "30"},
                                           DisplayCase{TapeDelayCI::kTempo, 7.0f, "250"},
                                           DisplayCase{TapeDelayCI::kTempo, kNaN, "30"},
                                           DisplayCase{TapeDelayCI::kFine, -0.0f, "0.00"},
                                           DisplayCase{TapeDelayCI::kFine, -3.0f, "0.00"},
                                           DisplayCase{TapeDelayCI::kFine, kInfinity, "1.00"},
                                           DisplayCase{TapeDelayCI::kMeasure, 1.1f, "1/1"},
                                           DisplayCase{TapeDelayCI::kMeasure, kNaN, "1/16"},
                                           DisplayCase{TapeDelayCI::kDelay, 40.0f, "32"},
                                           DisplayCase{TapeDelayCI::kDelay, -kInfinity, "1"},
                                           DisplayCase{TapeDelayCI::kFeedback, 5.0f, "100%"},
                                           DisplayCase{TapeDelayCI::kFeedback, -1.0f, "0%"},
                                           DisplayCase{TapeDelayCI::kMix, 2.0f, "0/100"},
                                           DisplayCase{TapeDelayCI::kMix, -1.0f, "100/0"},
                                           DisplayCase{TapeDelayCI::kMix, kNaN, "100/0"},
                                           DisplayCase{TapeDelayCI::kFilter, 3.0f, "24 dB"},
                                           DisplayCase{TapeDelayCI::kFilter, kNaN, "6 dB"},
                                           DisplayCase{TapeDelayCI::kLowCutoff, 2.0f, "22.0 kHz"},
                                           DisplayCase{TapeDelayCI::kLowCutoff, -1.0f, "OFF"},
                                           DisplayCase{TapeDelayCI::kHighCutoff, -1.0f, "1 Hz"},
                                           DisplayCase{TapeDelayCI::kHighCutoff, 1e30f, "OFF"}));

// The expected gains are compared with ==, so the table writes them as float expressions, such as
// 2.0f * 0.494f, and not as rounded decimals.
struct MixCase {
    float mix;
    float wetGain;
    float dryGain;
};

std::ostream& operator<<(std::ostream& out, const MixCase& c) { return out << "mix " << c.mix; }

class MixLaw : public LiteEffect, public ::testing::WithParamInterface<MixCase> {};

// Below the middle the wet gain is 1 and the dry gain is 2 x mix; above it the dry gain is 1 and
// the wet gain is 2 x (1 - mix). From 0.495 to 0.505, both ends included, both gains are 1. So
// 0.494 gives a dry gain of 0.988, while 0.495 gives 1 and not 0.99.
TEST_P(MixLaw, DerivesBothGains) {
    const MixCase c = GetParam();
    effect.setParameter(TapeDelayCI::kMix, c.mix);
    EXPECT_EQ(effect.getWetGain(), c.wetGain);
    EXPECT_EQ(effect.getDryGain(), c.dryGain);
}

INSTANTIATE_TEST_SUITE_P(Values, MixLaw,
                         ::testing::Values(MixCase{0.0f, 1.0f, 0.0f}, MixCase{0.25f, 1.0f, 0.5f},
                                           MixCase{0.494f, 1.0f, 2.0f * 0.494f},
                                           MixCase{0.495f, 1.0f, 1.0f}, MixCase{0.5f, 1.0f, 1.0f},
                                           MixCase{0.505f, 1.0f, 1.0f},
                                           MixCase{0.506f, 2.0f * (1.0f - 0.506f), 1.0f},
                                           MixCase{0.75f, 0.5f, 1.0f}, MixCase{1.0f, 0.0f, 1.0f}));

// One value selects both the number of filter stages and the digital or analog mode, so each row
// states all the outcomes together.
struct FilterModeCase {
    float value;
    int stages;
    bool analog;
    const char* label;
};

std::ostream& operator<<(std::ostream& out, const FilterModeCase& c) {
    return out << "filter " << c.value;
}

class FilterMode : public LiteEffect, public ::testing::WithParamInterface<FilterModeCase> {};

// The two filters must agree on the stage count, since they share this one parameter. The display
// is derived from that count at 6 dB a stage, so four stages read 24 dB.
TEST_P(FilterMode, SetsStagesPlacementAndLabel) {
    const FilterModeCase c = GetParam();
    effect.setParameter(TapeDelayCI::kFilter, c.value);
    EXPECT_EQ(effect.getHighCutFilter().getStages(), c.stages);
    EXPECT_EQ(effect.getLowCutFilter().getStages(), c.stages);
    // The label and this flag change at different points: at exactly 0.5 the label already reads
    // analog while isAnalog() is still false, and from 0.51 on both say analog.
    EXPECT_EQ(effect.isAnalog(), c.analog);
    EXPECT_EQ(label(TapeDelayCI::kFilter), c.label);
    EXPECT_EQ(display(TapeDelayCI::kFilter), std::to_string(6 * c.stages) + " dB");
}

// float(5/6) lies just below 5/6, so it still reads two stages.
INSTANTIATE_TEST_SUITE_P(
    Thresholds, FilterMode,
    ::testing::Values(
        FilterModeCase{0.0f, 1, false, "digital"}, FilterModeCase{0.124f, 1, false, "digital"},
        FilterModeCase{0.125f, 2, false, "digital"}, FilterModeCase{0.25f, 3, false, "digital"},
        FilterModeCase{0.375f, 4, false, "digital"}, FilterModeCase{0.49f, 4, false, "digital"},
        FilterModeCase{0.5f, 1, false, "analog"}, FilterModeCase{0.51f, 1, true, "analog"},
        FilterModeCase{0.66f, 1, true, "analog"}, FilterModeCase{2.0f / 3.0f, 2, true, "analog"},
        FilterModeCase{5.0f / 6.0f, 2, true, "analog"}, FilterModeCase{0.84f, 3, true, "analog"},
        FilterModeCase{0.9f, 3, true, "analog"}, FilterModeCase{1.0f, 4, true, "analog"}));

// The first four fields are parameter values from 0 to 1, not bpm or beats; only the last is in
// samples.
struct DelayCase {
    float tempo;
    float fine;
    float measure;
    float delay;
    int32_t samples;
};

std::ostream& operator<<(std::ostream& out, const DelayCase& c) {
    return out << c.samples << " samples";
}

class DelayLength : public LiteEffect, public ::testing::WithParamInterface<DelayCase> {};

// Each setter may change the length, so only the result after the fourth call is compared. The
// length is samples per beat, divided by the note division, times the count, cut to whole samples:
// 10584 / 16 = 661.5 gives 661.
TEST_P(DelayLength, FollowsTempoDivisionAndCount) {
    const DelayCase c = GetParam();
    effect.setParameter(TapeDelayCI::kTempo, c.tempo);
    effect.setParameter(TapeDelayCI::kFine, c.fine);
    effect.setParameter(TapeDelayCI::kMeasure, c.measure);
    effect.setParameter(TapeDelayCI::kDelay, c.delay);
    EXPECT_EQ(effect.getDelaySamples(), c.samples);
    // The delay is the distance from the read to the write index around the ring. A distance of
    // 88200 would wrap to 0 and put both on the same sample, which is why the longest delay is
    // 88199.
    EXPECT_EQ(effect.getWriteIndex(), (effect.getReadIndex() + c.samples) % 88200);
}

// Hexadecimal literals fix the exact bits, which matter because the mappings cut to whole steps.
// These two have the same bits as the stored defaults checked in
// StoredDefaultDelayIsCountThreeNotFour.
constexpr float kTempo120 = 0x1.a4d26ap-2f;
constexpr float kDelayCount3 = 0x1.8c6318p-4f;
// Reads as 1/4, which fits a divisor of 16 - 15 x value: 15 x 0.8 is 12, leaving 4. The same
// formula gives 16 at value 0 and 1 at value 1.
constexpr float kQuarterBeat = 0.8f;

INSTANTIATE_TEST_SUITE_P(
    Values, DelayLength,
    ::testing::Values(DelayCase{kTempo120, 0.0f, kQuarterBeat, kDelayCount3, kDefaultDelay},
                      // 121 bpm: 2646000 / 121 = 21867 samples per beat, times 3 / 4.
                      DelayCase{kTempo120, 1.0f, kQuarterBeat, kDelayCount3, 16400},
                      // 250 bpm, 1/16, count 1: 10584 / 16.
                      DelayCase{1.0f, 0.0f, 0.0f, 0.0f, 661},
                      // 30 bpm, 1/1, count 1 is exactly the ring, one too long.
                      DelayCase{0.0f, 0.0f, 1.0f, 0.0f, 88199},
                      // 120 bpm, 1/4, count 16 is again exactly the ring.
                      DelayCase{kTempo120, 0.0f, kQuarterBeat, 0.5f, 88199},
                      DelayCase{kTempo120, 0.0f, kQuarterBeat, 1.0f, 88199},
                      // A Measure above 16/15 would leave no division; it reads as 1/1.
                      DelayCase{1.0f, 0.0f, 1.5f, 0.0f, 10584},
                      // NaN reads as 0: 30 bpm, 1/16, count 1.
                      DelayCase{kNaN, kNaN, kNaN, kNaN, 88200 / 16}));

// The default sits right at a step, so its bits are pinned. The next float up, times 31, is just
// above 3 and would already read as count 4, which lengthens the default delay by a third.
TEST_F(LiteEffect, StoredDefaultDelayIsCountThreeNotFour) {
    // 31 x the stored value is 2.9999999; rounded to single precision it would be 3.0 (count 4).
    EXPECT_EQ(bitsOf(effect.getParameter(TapeDelayCI::kDelay)), 0x3DC6318Cu);
    EXPECT_EQ(bitsOf(effect.getParameter(TapeDelayCI::kTempo)), 0x3ED26935u);
    EXPECT_EQ(display(TapeDelayCI::kDelay), "3");
    EXPECT_EQ(effect.getDelaySamples(), kDefaultDelay);
}

// Clamping happens where a value is used, not where it is stored, so the host gets back exactly
// what it sent, even NaN or the sign of -0.0.
TEST_F(LiteEffect, ValuesOutsideTheRangeAreStoredAsGiven) {
    for (int32_t index = 0; index < TapeDelayCI::kNumParams; ++index) {
        for (const float value : {-1.0f, 2.5f, kInfinity, -0.0f, kNaN}) {
            effect.setParameter(index, value);
            EXPECT_EQ(bitsOf(effect.getParameter(index)), bitsOf(value)) << "index " << index;
        }
    }
}

// The limit for each parameter is measured, not written down: a sweep in steps of 0.001, with 0
// and 1 included, finds the longest text, and no odd value may then exceed it. A text that grew
// with its input, such as 1e30 printed in full, would fail here.
TEST_F(LiteEffect, NoValueMakesATextLongerThanItsLongestInRange) {
    for (int32_t index = 0; index < TapeDelayCI::kNumParams; ++index) {
        size_t longest = 0;
        for (int step = 0; step <= 1000; ++step) {
            effect.setParameter(index, float(step) / 1000.0f);
            longest = std::max(longest, display(index).size());
        }
        for (const float value : {-1.0f, 1.0001f, 1e30f, -1e30f, kInfinity, -kInfinity, kNaN, -0.0f,
                                  std::numeric_limits<float>::denorm_min()}) {
            effect.setParameter(index, value);
            EXPECT_LE(display(index).size(), longest) << "index " << index << " value " << value;
            // Nine characters is the length of the longest labels in the default table, "wet/dry
            // %" and "frequency".
            EXPECT_LE(label(index).size(), size_t(9));
            // No text may start with a minus sign. This catches -0.0 in particular, which passes a
            // plain clamp to 0..1 unchanged and would print as -0.00.
            EXPECT_NE(display(index).find('-'), 0u) << "index " << index << " value " << value;
            // Checked for each index, not just those that shape the delay. Parameters handled
            // earlier in the outer loop keep their last value, the smallest denormal, so the
            // bounds are tested on combinations too.
            EXPECT_GE(effect.getDelaySamples(), 1);
            EXPECT_LE(effect.getDelaySamples(), 88199);
        }
    }
}

// Covers the index just below the table, the first one past its end and one far beyond. Writing is
// ignored, reading gives 0, and the text calls leave the buffer alone.
TEST_F(LiteEffect, IndicesOutsideTheTableChangeAndShowNothing) {
    for (const int32_t index : {-1, int32_t(TapeDelayCI::kNumParams), 1000}) {
        effect.setParameter(index, 0.77f);
        EXPECT_EQ(effect.getParameter(index), 0.0f);
        // The expected text is the fill character over the whole buffer except its last place, so
        // even a lone terminator written at the front would fail the comparison.
        const std::string untouched(kTextBufferSize - 1, kUntouched);
        EXPECT_EQ(name(index), untouched);
        EXPECT_EQ(label(index), untouched);
        EXPECT_EQ(display(index), untouched);
    }
    // A stray write could land in a neighbouring parameter, so a real value and the derived delay
    // are checked after all the bad indices.
    EXPECT_EQ(effect.getParameter(TapeDelayCI::kFeedback),
              TapeDelayCI::kParameters[TapeDelayCI::kFeedback].defaultValue);
    EXPECT_EQ(effect.getDelaySamples(), kDefaultDelay);
}

// Programs are read by number, without being selected, and compared with program 0. The last check
// shows that this reading leaves program 0 current.
TEST_F(LiteEffect, AllProgramsStartAsDefault) {
    for (int32_t program = 0; program < TapeDelayCI::kNumPrograms; ++program) {
        EXPECT_EQ(effect.programName(program), "Default");
        for (int32_t index = 0; index < TapeDelayCI::kNumParams; ++index)
            EXPECT_EQ(effect.programValue(program, index), effect.programValue(0, index))
                << "program " << program << ", parameter " << index;
    }
    EXPECT_EQ(effect.getProgram(), 0);
}

// Values belong to a program, but the gains, filters and delay length exist once and describe the
// current program. Each setProgram therefore has to derive them again; otherwise the display would
// show the new program while the audio still followed the old one.
TEST_F(LiteEffect, ProgramsKeepTheirOwnValuesAndDerivedState) {
    effect.setParameter(TapeDelayCI::kDelay, 0.0f);
    effect.setParameter(TapeDelayCI::kMix, 0.25f);
    effect.setParameter(TapeDelayCI::kFilter, 1.0f);
    effect.setParameter(TapeDelayCI::kHighCutoff, 0.5f);
    // An edit goes into the current program at once, with no separate save step and before any
    // switch.
    EXPECT_EQ(effect.programValue(0, TapeDelayCI::kDelay), 0.0f);

    // Program 3 was never edited, so each result of the edits above must be back at its default,
    // including the high cut, which is off by default.
    effect.setProgram(3);
    EXPECT_EQ(effect.getProgram(), 3);
    EXPECT_EQ(display(TapeDelayCI::kDelay), "3");
    EXPECT_EQ(effect.getDelaySamples(), kDefaultDelay);
    EXPECT_EQ(effect.getDryGain(), 1.0f);
    EXPECT_FALSE(effect.isAnalog());
    EXPECT_FALSE(effect.getHighCutFilter().isActive());

    effect.setProgram(0);
    EXPECT_EQ(effect.getParameter(TapeDelayCI::kDelay), 0.0f);
    // Count 1 at 120 bpm and 1/4 is a quarter of 22050 samples, which integer division cuts to
    // 5512.
    EXPECT_EQ(effect.getDelaySamples(), 22050 / 4);
    EXPECT_EQ(effect.getDryGain(), 0.5f);
    EXPECT_TRUE(effect.isAnalog());
    EXPECT_EQ(effect.getHighCutFilter().getStages(), 4);
    EXPECT_EQ(display(TapeDelayCI::kHighCutoff), "4.00 kHz");
    // Returning to program 0 must not have copied its values into the program just left.
    EXPECT_EQ(effect.programValue(3, TapeDelayCI::kDelay),
              TapeDelayCI::kParameters[TapeDelayCI::kDelay].defaultValue);
}

// The cut is not at the limit itself: 35 characters fit whole, but 36 come back as 34, one fewer
// than the longest name that fits. An empty name is kept as empty and does not fall back to the
// default.
TEST_F(LiteEffect, ProgramNamesKeepThirtyFiveCharactersAndCutLongerOnesToThirtyFour) {
    struct Case {
        size_t length;
        size_t stored;
    };
    for (const Case c : {Case{0, 0}, Case{7, 7}, Case{35, 35}, Case{36, 34}, Case{80, 34}}) {
        const std::string given(c.length, 'n');
        effect.setProgramName(given.c_str());
        char stored[kTextBufferSize];
        // Filling the buffer first keeps a leftover zero byte from ending the text, so the
        // comparison depends on the terminator that getProgramName writes.
        std::fill(std::begin(stored), std::end(stored), kUntouched);
        effect.getProgramName(stored);
        EXPECT_EQ(std::string(stored), given.substr(0, c.stored)) << "length " << c.length;
    }
}

// setProgramName acts on whichever program is current, so the order of the calls decides who gets
// the name. Program 6 still reads Default after 5 was renamed, and 5 has kept its name on return.
TEST_F(LiteEffect, ProgramNamesBelongToTheirProgram) {
    effect.setProgram(5);
    effect.setProgramName("Slapback");
    effect.setProgram(6);
    char stored[kTextBufferSize];
    effect.getProgramName(stored);
    EXPECT_STREQ(stored, "Default");
    effect.setProgram(5);
    effect.getProgramName(stored);
    EXPECT_STREQ(stored, "Slapback");
}

// Noise is processed first, so the zero is not merely the reading of an idle effect. Both ways to
// ask are covered, the method and the host's opcode.
TEST(LiteEffectVu, AlwaysAnswersZero) {
    vst::Vst2Effect<TapeDelayCI> plugin(nullptr);
    const std::vector<float> input = noise(2048);
    std::vector<float> output(input.size());
    // processReplacing takes arrays of non-const channel pointers, hence the cast; each array here
    // has a single channel.
    float* in = const_cast<float*>(input.data());
    float* out = output.data();
    plugin.processReplacing(&in, &out, int32_t(input.size()));
    EXPECT_EQ(plugin.getVu(), 0.0f);
    EXPECT_EQ(plugin.dispatcher(vst::effGetVu, 0, 0, nullptr, 0.0f), 0);
}

// The cutoffs are set before the rate changes, so the coefficients they produced at 44100 are
// stale unless setSampleRate derives them again, along with the delay length.
TEST_F(LiteEffect, SampleRateTakesEffectAtOnce) {
    effect.setParameter(TapeDelayCI::kHighCutoff, 0.3f);
    effect.setParameter(TapeDelayCI::kLowCutoff, 0.6f);
    effect.setSampleRate(48000.0f);
    EXPECT_EQ(effect.getSampleRate(), 48000.0f);
    // 24000 samples per beat at 120 bpm, three quarters of it.
    EXPECT_EQ(effect.getDelaySamples(), 18000);

    // Separate filters built directly at 48000 serve as the reference. The 4000 and 1000 match
    // what the two cutoffs display at 0.5, 4.00 kHz and 1.00 kHz.
    FilterLP highCut(48000.0f, 1, 4000.0f);
    FilterHP lowCut(48000.0f, 1, 1000.0f);
    // Stages and cutoff are matched to the effect's, which leaves the sample rate as the one thing
    // that could make the coefficients differ. They are compared exactly, without a tolerance.
    highCut.setStages(effect.getHighCutFilter().getStages());
    lowCut.setStages(effect.getLowCutFilter().getStages());
    highCut.setCutoff(0.3f);
    lowCut.setCutoff(0.6f);
    EXPECT_EQ(effect.getHighCutFilter().getSampleRate(), 48000.0f);
    EXPECT_EQ(effect.getHighCutFilter().getA0(), highCut.getA0());
    EXPECT_EQ(effect.getHighCutFilter().getB1(), highCut.getB1());
    EXPECT_EQ(effect.getLowCutFilter().getA0(), lowCut.getA0());
    EXPECT_EQ(effect.getLowCutFilter().getB1(), lowCut.getB1());
}

// Both cutoffs are off by default when the rate changes, so this catches a rate passed on only to
// active filters. The reference needs no setCutoff, since its 4000 Hz already stands for a value
// of 0.5.
TEST_F(LiteEffect, FiltersSwitchedOnAfterARateChangeUseTheNewRate) {
    effect.setSampleRate(96000.0f);
    effect.setParameter(TapeDelayCI::kHighCutoff, 0.5f);
    FilterLP highCut(96000.0f, 1, 4000.0f);
    highCut.setStages(1);
    EXPECT_EQ(effect.getHighCutFilter().getA0(), highCut.getA0());
}

// One effect takes all the bad rates in turn, and after each the effect, its filter and the delay
// length must still be at 44100. A partial update would leave them disagreeing.
TEST_F(LiteEffect, UnusableSampleRatesAreIgnored) {
    for (const float rate : {0.0f, -44100.0f, kNaN, kInfinity, -kInfinity}) {
        effect.setSampleRate(rate);
        EXPECT_EQ(effect.getSampleRate(), 44100.0f) << "rate " << rate;
        EXPECT_EQ(effect.getHighCutFilter().getSampleRate(), 44100.0f) << "rate " << rate;
        EXPECT_EQ(effect.getDelaySamples(), kDefaultDelay) << "rate " << rate;
    }
}

// At 120 bpm and three quarters of a beat the delay is 0.375 x the rate. A rate of 1 gives 0.375,
// which would cut to 0 and is raised to 1. At 3e38 the result is far beyond int32_t, where a
// direct conversion is undefined in C++, so the limit has to apply before the value becomes an
// integer.
TEST_F(LiteEffect, ExtremeSampleRatesKeepTheDelayInsideTheRing) {
    struct Case {
        float rate;
        int32_t samples;
    };
    for (const Case c : {Case{44100.0f, kDefaultDelay}, Case{1.0f, 1}, Case{1e-20f, 1},
                         Case{3e9f, 88199}, Case{3e38f, 88199}}) {
        effect.setSampleRate(c.rate);
        EXPECT_EQ(effect.getDelaySamples(), c.samples) << "rate " << c.rate;
    }
}

}  // namespace
}  // namespace ondrel::testing
