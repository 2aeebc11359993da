// OndrelLite.so as a host sees it: only the entry point, the record and the dispatcher.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <ostream>
#include <string>

#include "PluginFixture.h"

namespace ondrel::testing {
namespace {

// Indexes 0 to 8 are valid, so kParams itself serves below as the first index out of range.
constexpr int32_t kParams = 9;
constexpr int32_t kPrograms = 32;
// The default texts give the same length: three measures of 1/4 beat at 0.5 s a beat make 0.375 s,
// or 16537.5 frames, and the half frame is dropped.
constexpr int kDefaultDelay = 16537;  // 3/4 beat at 120 bpm, 44100 Hz
// Lies between the first echo, which returns at full level, and the second, which 40% feedback
// brings down to about 0.4.
constexpr float kEcho = 0.5f;

class OndrelLiteHost : public ::testing::Test {
  protected:
    void SetUp() override {
        // The call log is static and outlives each test, so it is emptied before the instance is
        // made; afterwards it holds this instance's calls alone.
        TestHost::reset();
        effect = std::make_unique<HostedEffect>(library.instantiate());
        // A fatal failure here keeps the test body from running, so the tests can use the record
        // without checking it for null.
        ASSERT_NE(effect->record(), nullptr);
    }

    // The default program mixes the dry impulse in at frame 0; the echo follows.
    std::vector<int> impulseFrames(std::size_t frames, bool replacing = true) {
        return framesAbove(effect->render(impulse(frames), replacing)[0], kEcho);
    }

    // Must stay declared before effect: members are destroyed in reverse order, and closing the
    // effect calls a dispatcher that lives in this library.
    PluginLibrary library{ONDREL_LITE_PLUGIN};
    std::unique_ptr<HostedEffect> effect;
};

TEST_F(OndrelLiteHost, RecordDescribesTheLiteEffect) {
    const vst::AEffect& record = *effect->record();
    EXPECT_EQ(record.magic, 0x56737450);
    EXPECT_EQ(record.numPrograms, kPrograms);
    EXPECT_EQ(record.numParams, kParams);
    EXPECT_EQ(record.numInputs, 1);
    EXPECT_EQ(record.numOutputs, 1);
    // The whole word is compared, so an additional flag fails the test just as a missing one does.
    EXPECT_EQ(record.flags, vst::kFlagHasVu | vst::kFlagCanReplacing);
    // The four characters are packed with the first in the highest byte: 0x51, 0x5A, 0x52 and 0x35
    // give 0x515A5235.
    EXPECT_EQ(record.uniqueID, int32_t('Q') << 24 | int32_t('Z') << 16 | 'R' << 8 | '5');
    EXPECT_EQ(record.version, 1);
    EXPECT_EQ(record.ioRatio, 1.0f);
    EXPECT_EQ(record.initialDelay, 0);
    EXPECT_EQ(record.resvd1, 0);
    EXPECT_EQ(record.resvd2, 0);
    EXPECT_EQ(record.user, nullptr);
    EXPECT_NE(record.object, nullptr);
    EXPECT_NE(record.dispatcher, nullptr);
    EXPECT_NE(record.process, nullptr);
    EXPECT_NE(record.processReplacing, nullptr);
    EXPECT_NE(record.setParameter, nullptr);
    EXPECT_NE(record.getParameter, nullptr);
    EXPECT_EQ(record.processDoubleReplacing, nullptr);
    EXPECT_TRUE(std::all_of(std::begin(record.future), std::end(record.future),
                            [](char c) { return c == 0; }));
}

TEST_F(OndrelLiteHost, EntryPointAsksOnlyForTheHostVersion) {
    // Fatal, because the next line would otherwise index an empty log.
    ASSERT_EQ(TestHost::calls.size(), 1u);
    const TestHost::Call& call = TestHost::calls[0];
    EXPECT_EQ(call.effect, nullptr);
    EXPECT_EQ(call.opcode, vst::audioMasterVersion);
    EXPECT_EQ(call.index, 0);
    EXPECT_EQ(call.value, 0);
    EXPECT_EQ(call.ptr, nullptr);
    EXPECT_EQ(call.opt, 0.0f);
}

TEST_F(OndrelLiteHost, HostOfVersionZeroGetsNoEffect) {
    // Besides setting the answer to 0, this drops the call logged by SetUp, so the count of one
    // below belongs to the second instantiation.
    TestHost::reset(0);
    EXPECT_EQ(library.instantiate(), nullptr);
    EXPECT_EQ(TestHost::calls.size(), 1u);
}

TEST_F(OndrelLiteHost, NoHostCallbackGetsNoEffect) {
    // SetUp has already proved that the entry point was found, so this null comes from the plug-in
    // and not from the fallback in instantiate.
    EXPECT_EQ(library.instantiate(nullptr), nullptr);
}

struct TextsCase {
    int32_t index;
    const char* name;
    const char* label;
    const char* display;
};

// Lets the test framework name the parameter in its messages instead of dumping the bytes of the
// struct.
std::ostream& operator<<(std::ostream& out, const TextsCase& c) {
    return out << "parameter " << c.index;
}

class OndrelLiteTexts : public OndrelLiteHost, public ::testing::WithParamInterface<TextsCase> {};

// The actual texts are std::string, so each comparison is by content and includes trailing spaces.
TEST_P(OndrelLiteTexts, ReachTheHostThroughTheDispatcher) {
    const TextsCase c = GetParam();
    EXPECT_EQ(effect->parameterName(c.index), c.name);
    EXPECT_EQ(effect->parameterLabel(c.index), c.label);
    EXPECT_EQ(effect->parameterDisplay(c.index), c.display);
}

// Padding is part of the expected text: the first five names fill ten characters and their labels
// eight, while the later ones carry no padding and may be longer.
INSTANTIATE_TEST_SUITE_P(DefaultProgram, OndrelLiteTexts,
                         ::testing::Values(TextsCase{0, "Tempo     ", "bpm     ", "120"},
                                           TextsCase{1, "Fine      ", "bpm     ", "0.00"},
                                           TextsCase{2, "Measure   ", "beat    ", "1/4"},
                                           TextsCase{3, "Delay     ", "measures", "3"},
                                           TextsCase{4, "Feedback  ", "amount  ", "40%"},
                                           TextsCase{5, "Mix", "wet/dry %", "100/100"},
                                           TextsCase{6, "Filter", "digital", "6 dB"},
                                           TextsCase{7, "Low Cutoff", "frequency", "OFF"},
                                           TextsCase{8, "High Cutoff", "frequency", "OFF"}));

TEST_F(OndrelLiteHost, TextsOfAnIndexOutOfRangeLeaveTheBufferUntouched) {
    // The indexes lie just below the range, just above it and far beyond it. The buffer is
    // poisoned first, so even a lone terminator written by the plug-in would show.
    for (const int32_t opcode :
         {vst::effGetParamLabel, vst::effGetParamDisplay, vst::effGetParamName})
        for (const int32_t index : {-1, kParams, 1 << 20})
            EXPECT_TRUE(untouched(effect->textBuffer(opcode, index)))
                << "opcode " << opcode << " index " << index;
}

TEST_F(OndrelLiteHost, TextRequestsWithoutABufferAreIgnored) {
    // Relies on the text opcodes being numbered consecutively. dispatch passes a null pointer by
    // default, so both the setter and the getters run without a buffer.
    for (int32_t opcode = vst::effSetProgramName; opcode <= vst::effGetParamName; ++opcode)
        EXPECT_EQ(effect->dispatch(opcode, 0), 0) << "opcode " << opcode;
    EXPECT_EQ(effect->programName(), "Default");
}

TEST_F(OndrelLiteHost, ProgramsSwitchAndKeepTheirNames) {
    EXPECT_EQ(effect->programName(), "Default");
    effect->dispatch(vst::effSetProgram, 0, 7);
    EXPECT_EQ(effect->dispatch(vst::effGetProgram), 7);
    effect->setProgramName("Tape Room");
    // Changes program 7 only; the switch to program 0 and back below shows that parameters are
    // stored per program, as names are.
    effect->setParameter(3, 1.0f);
    // The low 32 bits of 1 << 40 are zero, so narrowing the value before the range check would
    // wrongly select program 0.
    for (const intptr_t outside : {intptr_t(-1), intptr_t(kPrograms), intptr_t(1) << 40})
        effect->dispatch(vst::effSetProgram, 0, outside);
    EXPECT_EQ(effect->dispatch(vst::effGetProgram), 7);

    effect->dispatch(vst::effSetProgram, 0, 0);
    EXPECT_EQ(effect->programName(), "Default");
    EXPECT_EQ(effect->parameterDisplay(3), "3");
    effect->dispatch(vst::effSetProgram, 0, 7);
    EXPECT_EQ(effect->programName(), "Tape Room");
    EXPECT_EQ(effect->parameterDisplay(3), "32");
}

// A name of 35 characters reads back whole, but one of 36 reads back as 34, so an overlong name
// ends up shorter than the longest one that fits.
TEST_F(OndrelLiteHost, ProgramNamesAreCutAfterThirtyFiveCharacters) {
    const std::string longest(35, 'x');
    effect->setProgramName(longest);
    EXPECT_EQ(effect->programName(), longest);
    effect->setProgramName(std::string(36, 'y'));
    EXPECT_EQ(effect->programName(), std::string(34, 'y'));
}

TEST_F(OndrelLiteHost, ParametersRoundTripThroughTheRecord) {
    effect->setParameter(4, 0.999f);
    EXPECT_EQ(effect->parameter(4), 0.999f);
    // The display cuts the fraction off: 99.9 becomes 99%, not 100%.
    EXPECT_EQ(effect->parameterDisplay(4), "99%");
    // A write past the end is dropped, and reading such an index gives 0, not the 0.5 just sent.
    effect->setParameter(kParams, 0.5f);
    EXPECT_EQ(effect->parameter(kParams), 0.0f);
    EXPECT_EQ(effect->parameter(-1), 0.0f);
}

TEST_F(OndrelLiteHost, DispatcherAnswers) {
    struct Case {
        int32_t opcode;
        int32_t index;
        intptr_t answer;
    };
    // Index 8 is the last parameter and 9 the first beyond it, so the automation answers are
    // checked on both sides of each limit.
    for (const Case c : {Case{vst::effGetVu, 0, 0}, Case{vst::effIdentify, 0, 0x4E764566},
                         Case{vst::effCanBeAutomated, 0, 1}, Case{vst::effCanBeAutomated, 8, 1},
                         Case{vst::effCanBeAutomated, 9, 0}, Case{vst::effCanBeAutomated, -1, 0}})
        EXPECT_EQ(effect->dispatch(c.opcode, c.index), c.answer) << "opcode " << c.opcode;
}

TEST_F(OndrelLiteHost, EditorAndLaterRequestsAnswerZeroAndLeaveThePointerAlone) {
    // 13 to 21 ask an editor; 23 and up belong to later interface versions.
    for (const int32_t opcode :
         {13, 14, 15, 16, 17, 18, 19, 20, 21, 23, 24, 25, 45, 47, 48, 51, 52, 58, 71, 72, 77}) {
        // A fresh buffer for each opcode, so a stray write is reported against the request that
        // made it.
        HostBuffer buffer = poisonedBuffer();
        EXPECT_EQ(effect->dispatch(opcode, 0, 0, buffer.data()), 0) << "opcode " << opcode;
        EXPECT_TRUE(untouched(buffer)) << "opcode " << opcode;
    }
}

TEST_F(OndrelLiteHost, ImpulseReturnsAfterTheDefaultDelay) {
    EXPECT_EQ(impulseFrames(20000, true), (std::vector<int>{0, kDefaultDelay}));
    // Suspending empties the line between the two runs. Otherwise the first run's second echo, due
    // at frame 33074, would fall on frame 13074 of the next one. No resume is sent, so rendering
    // has to work without it.
    effect->dispatch(vst::effMainsChanged, 0, 0);
    EXPECT_EQ(impulseFrames(20000, false), (std::vector<int>{0, kDefaultDelay}));
}

TEST_F(OndrelLiteHost, SampleRateFromTheHostTakesEffectAtOnce) {
    // The rate travels in the float argument. 0.375 s at 48000 Hz is exactly 18000 frames, and no
    // suspend or resume comes in between.
    effect->dispatch(vst::effSetSampleRate, 0, 0, nullptr, 48000.0f);
    EXPECT_EQ(impulseFrames(20000), (std::vector<int>{0, 18000}));
}

TEST_F(OndrelLiteHost, SuspendSilencesTheLineAndResumeKeepsItSilent) {
    // Too short for the echo to come out: the impulse is still in the line and, if not cleared,
    // would surface at frame 16437 of the next render.
    effect->render(impulse(100));
    effect->dispatch(vst::effMainsChanged, 0, 0);
    effect->dispatch(vst::effMainsChanged, 0, 1);
    // The threshold is not zero because the engine's rules add a bias of 1e-35, which leaves a
    // tiny residue even in silence.
    EXPECT_EQ(framesAbove(effect->render(std::vector<float>(20000, 0.0f))[0], 1e-30f),
              std::vector<int>{});
}

TEST_F(OndrelLiteHost, ProcessAddsOntoTheHostBuffer) {
    // Starting from 0.25 shows adding apart from overwriting. The sums are exact in float, and the
    // tiny bias vanishes in rounding, so equality can be tested.
    const std::vector<float> added = effect->render(impulse(20000), false, 512, 0.25f)[0];
    EXPECT_EQ(added[0], 1.25f);
    EXPECT_EQ(added[1], 0.25f);
    EXPECT_EQ(added[kDefaultDelay], 1.25f);
}

TEST_F(OndrelLiteHost, TwoInstancesAreIndependent) {
    HostedEffect other(library.instantiate());
    // Checked here because SetUp guards only the fixture's own instance.
    ASSERT_NE(other.record(), nullptr);
    EXPECT_NE(other.record(), effect->record());
    EXPECT_NE(other.record()->object, effect->record()->object);

    effect->setParameter(0, 1.0f);
    effect->setProgramName("Mine");
    EXPECT_EQ(other.parameterDisplay(0), "120");
    EXPECT_EQ(other.programName(), "Default");

    // Leaves an impulse waiting in the first instance's line; if the two shared a ring, it could
    // come out in the other's silent render.
    effect->render(impulse(100));
    EXPECT_EQ(framesAbove(other.render(std::vector<float>(20000, 0.0f))[0], 1e-30f),
              std::vector<int>{});
}

// HostedEffect forgets the record on closing, so its destructor does not send a second close to
// it.
TEST_F(OndrelLiteHost, CloseAnswersOne) { EXPECT_EQ(effect->close(), 1); }

}  // namespace
}  // namespace ondrel::testing
