// Ondrel.so as a host sees it: only the entry point, the record and the dispatcher.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "PluginFixture.h"

namespace ondrel::testing {
namespace {

// The default program at 44100 Hz: three and five quarter beats at 120 bpm.
constexpr std::size_t kLine1 = 16537;
// At 120 bpm a quarter beat lasts 0.125 s, or 5512.5 frames. Five of them are 27562.5, and the
// fraction is dropped; three give 16537.5, hence 16537.
constexpr std::size_t kLine2 = 27562;

using Echoes = std::vector<std::pair<std::size_t, float>>;

// Frames and values above the bias-sized residue the effect adds to silence.
Echoes echoesOf(const std::vector<float>& channel) {
    Echoes echoes;
    for (int frame : framesAbove(channel, 1e-20f)) echoes.emplace_back(frame, channel[frame]);
    return echoes;
}

class OndrelHost : public ::testing::Test {
  protected:
    void SetUp() override {
        // The host's state is static and outlives a test, so it is reset before the effect is
        // built, because construction already calls the host.
        TestHost::reset();
        effect = instantiate();
        ASSERT_NE(effect->record(), nullptr);
    }

    std::unique_ptr<HostedEffect> instantiate() const {
        return std::make_unique<HostedEffect>(library.instantiate());
    }

    // Declared before the effect so that it is destroyed after it: the effect's code lives in this
    // library and is still needed while the effect closes.
    PluginLibrary library{ONDREL_PLUGIN};
    std::unique_ptr<HostedEffect> effect;
};

TEST_F(OndrelHost, RecordDescribesTheStereoEffect) {
    const vst::AEffect& record = *effect->record();
    EXPECT_EQ(record.magic, 0x56737450);
    EXPECT_EQ(record.numParams, 18);
    EXPECT_EQ(record.numPrograms, 32);
    EXPECT_EQ(record.numInputs, 1);
    EXPECT_EQ(record.numOutputs, 2);
    EXPECT_EQ(record.flags, vst::kFlagHasVu | vst::kFlagCanReplacing);
    // The four characters are packed with the first in the highest byte, giving 0x515A5234.
    EXPECT_EQ(record.uniqueID, int32_t('Q') << 24 | int32_t('Z') << 16 | 'R' << 8 | '4');
    EXPECT_EQ(record.version, 1);
    EXPECT_EQ(record.ioRatio, 1.0f);
    EXPECT_EQ(record.initialDelay, 0);
    EXPECT_NE(record.object, nullptr);
    EXPECT_NE(record.process, nullptr);
    EXPECT_NE(record.processReplacing, nullptr);
    EXPECT_EQ(record.processDoubleReplacing, nullptr);
    EXPECT_TRUE(std::all_of(std::begin(record.future), std::end(record.future),
                            [](char c) { return c == 0; }));
}

TEST_F(OndrelHost, HostOfVersionZeroGetsNoEffect) {
    // SetUp has already built an effect, so this second reset also clears its calls. The count of
    // one then shows that the entry point gave up right after its first question to the host.
    TestHost::reset(0);
    EXPECT_EQ(library.instantiate(), nullptr);
    EXPECT_EQ(TestHost::calls.size(), 1u);
}

struct HostTexts {
    int32_t index;
    const char* name;
    const char* label;
    const char* display;
};

TEST_F(OndrelHost, TextsArriveThroughTheDispatcher) {
    // The padding spaces belong to the expected texts, because the comparison is exact.
    const HostTexts texts[] = {
        {0, "Tempo     ", "bpm     ", "120"},      {3, "Delay 1   ", "measures", "3"},
        {6, "Pan 1     ", "position ", "30 -> "},  {11, "Vol 2     ", "amount  ", "+0.0 dB"},
        {14, "Speed 2", "measures", "----------"}, {15, "Filter", "digital", "6 dB"},
        {17, "High Cutoff", "frequency", "OFF"}};
    for (const HostTexts& text : texts) {
        EXPECT_EQ(effect->parameterName(text.index), text.name);
        EXPECT_EQ(effect->parameterLabel(text.index), text.label);
        EXPECT_EQ(effect->parameterDisplay(text.index), text.display);
    }
    EXPECT_EQ(effect->programName(), "Default");
    // 18 is one past the last parameter and -1 one before the first. For both, the host's buffer
    // must stay as it was.
    for (int32_t opcode : {vst::effGetParamName, vst::effGetParamLabel, vst::effGetParamDisplay})
        for (int32_t index : {18, -1})
            EXPECT_TRUE(untouched(effect->textBuffer(opcode, index))) << opcode << " " << index;
}

TEST_F(OndrelHost, ProgramsKeepTheirOwnValuesAndNames) {
    effect->dispatch(vst::effSetProgram, 0, 3);
    EXPECT_EQ(effect->dispatch(vst::effGetProgram), 3);
    effect->setProgramName("Slapback");
    effect->setParameter(4, 0.75f);
    EXPECT_EQ(effect->parameter(4), 0.75f);
    EXPECT_EQ(effect->parameterDisplay(4), "75%");

    // Programs run from 0 to 31, so 32 is the first invalid number. The request must leave program
    // 3 selected instead of clearing or clamping the choice.
    effect->dispatch(vst::effSetProgram, 0, 32);  // no such program
    EXPECT_EQ(effect->dispatch(vst::effGetProgram), 3);
    effect->dispatch(vst::effSetProgram, 0, 0);
    // Program 0 still holds its default 0.4, which shows that the 0.75 went into program 3 alone.
    EXPECT_EQ(effect->parameter(4), 0.4f);
    EXPECT_EQ(effect->programName(), "Default");
    effect->dispatch(vst::effSetProgram, 0, 3);
    EXPECT_EQ(effect->parameter(4), 0.75f);
    EXPECT_EQ(effect->programName(), "Slapback");
    // An index past the end reads as 0.
    EXPECT_EQ(effect->parameter(18), 0.0f);
}

TEST_F(OndrelHost, AnswersTheOtherRequestsAHostMakes) {
    EXPECT_EQ(effect->dispatch(vst::effGetVu), 0);
    EXPECT_EQ(effect->dispatch(vst::effIdentify), vst::fourCharCode("NvEf"));
    EXPECT_EQ(effect->dispatch(vst::effCanBeAutomated, 0), 1);
    EXPECT_EQ(effect->dispatch(vst::effCanBeAutomated, 17), 1);
    EXPECT_EQ(effect->dispatch(vst::effCanBeAutomated, 18), 0);
    // Later-interface requests (names, can-do, tail, version, start and stop, precision) are
    // "not supported", and the host's pointer is left alone.
    for (int32_t opcode : {45, 47, 48, 51, 52, 58, 71, 72, 77}) {
        HostBuffer buffer = poisonedBuffer();
        EXPECT_EQ(effect->dispatch(opcode, 0, 0, buffer.data()), 0) << opcode;
        EXPECT_TRUE(untouched(buffer)) << opcode;
    }
}

// The parameter comes in through WithParamInterface because OndrelHost already derives from Test;
// TestWithParam would bring in a second Test base.
class OndrelHostEntries : public OndrelHost, public ::testing::WithParamInterface<bool> {};

// Line 1 at pan 0.4 (left 0.39999998, right 1), line 2 at pan 0.1 (left 1, right 0.4).
TEST_P(OndrelHostEntries, ImpulseArrivesOnBothOutputsAtTheLineLengths) {
    // One frame more than the longer line makes frame 27562 the last one rendered, just enough to
    // catch the second echo.
    const auto out = effect->render(impulse(kLine2 + 1), GetParam(), 441);
    EXPECT_EQ(echoesOf(out[0]), (Echoes{{kLine1, 0.39999998f}, {kLine2, 1.0f}}));
    EXPECT_EQ(echoesOf(out[1]), (Echoes{{kLine1, 1.0f}, {kLine2, 0.4f}}));
}

TEST_P(OndrelHostEntries, SampleRateRequestMovesTheEchoesAtOnce) {
    // The rate travels in the dispatcher's float argument, and no off and on follows. At 48000 Hz
    // a quarter beat is 6000 frames, so the echoes move to 18000 and 30000.
    effect->dispatch(vst::effSetSampleRate, 0, 0, nullptr, 48000.0f);
    const auto out = effect->render(impulse(30001), GetParam(), 441);
    EXPECT_EQ(echoesOf(out[0]), (Echoes{{18000, 0.39999998f}, {30000, 1.0f}}));
    EXPECT_EQ(echoesOf(out[1]), (Echoes{{18000, 1.0f}, {30000, 0.4f}}));
}

INSTANTIATE_TEST_SUITE_P(Both, OndrelHostEntries, ::testing::Bool(), [](const auto& info) {
    return info.param ? "ProcessReplacing" : "Process";
});

// process adds onto what the host's buffers held; each echo lands on 0.25 exactly.
TEST_F(OndrelHost, ProcessAddsOntoTheHostsBuffers) {
    effect->setParameter(4, 0.0f);
    effect->setParameter(10, 0.0f);
    const auto out = effect->render(impulse(kLine2 + 1), false, 512, 0.25f);
    // The impulse enters at frame 0, yet the buffer keeps its 0.25 there: no dry sound is added,
    // and the tiny residue is lost when rounded next to 0.25.
    EXPECT_EQ(out[0][0], 0.25f);
    EXPECT_EQ(out[0][kLine1], 0.25f + 0.39999998f);
    EXPECT_EQ(out[1][kLine2], 0.25f + 0.4f);
}

TEST_F(OndrelHost, InstancesAreIndependent) {
    const std::unique_ptr<HostedEffect> other = instantiate();
    ASSERT_NE(other->record(), effect->record());
    ASSERT_NE(other->record()->object, effect->record()->object);

    effect->setParameter(9, 0.0f);  // "Delay 2" of the first only
    effect->setProgramName("First");
    // The hexadecimal form names one exact float, about 0.1613, so the default is compared without
    // any decimal rounding.
    EXPECT_EQ(other->parameter(9), 0x1.4a5294p-3f);
    EXPECT_EQ(other->programName(), "Default");

    // Sound into the first only: the other's rings stay silent.
    effect->render(std::vector<float>(kLine1, 0.5f));
    // Silence runs ten frames past the longer line, so a ring shared with the first effect would
    // have had time to give back its sound.
    const auto heard = other->render(std::vector<float>(kLine2 + 10, 0.0f));
    EXPECT_TRUE(echoesOf(heard[0]).empty());
    EXPECT_TRUE(echoesOf(heard[1]).empty());
}

// Switched off halfway through the first line's delay: nothing of the impulse comes back.
TEST_F(OndrelHost, SuspendDropsTheRepeatsInFlight) {
    // 8268 frames are rendered, so the impulse is still inside both lines when the effect is
    // switched off.
    effect->render(impulse(kLine1 / 2));
    effect->dispatch(vst::effMainsChanged, 0, 0);
    effect->dispatch(vst::effMainsChanged, 0, 1);
    // 55124 frames, twice the longer line, leave time for a surviving impulse to come out of
    // either line.
    const auto out = effect->render(std::vector<float>(2 * kLine2, 0.0f));
    EXPECT_TRUE(echoesOf(out[0]).empty());
    EXPECT_TRUE(echoesOf(out[1]).empty());
}

TEST_F(OndrelHost, CloseAnswersOne) { EXPECT_EQ(effect->close(), 1); }

}  // namespace
}  // namespace ondrel::testing
