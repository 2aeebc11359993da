// The 32 programs, program names, the VU answer and suspend.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "EchoRender.h"
#include "TapeDelayFixture.h"
#include "Vst2Effect.h"

namespace ondrel::testing {
namespace {

// The bytes are copied so that comparisons see the exact pattern: 0.0f and -0.0f count as
// different here, though the two compare equal as floats.
uint32_t bitsOf(float value) {
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

// The default program's values by parameter index, as stored bit patterns.
constexpr uint32_t kDefaultBits[TapeDelay::kNumParams] = {
    0x3ED26935,  // Tempo: 120 bpm
    0x00000000,  // Fine
    0x3F4CCCCD,  // Measure 0.8: quarter beats
    0x3DC6318C,  // Delay 1: count 3
    0x3ECCCCCD,  // Feedback 1: 0.4
    0x3F000000,  // Vol 1: 0.5
    0x3ECCCCCD,  // Pan 1: 0.4
    0x00000000,  // Wave 1
    0x3D430C31,  // Speed 1: count 4
    0x3E25294A,  // Delay 2: count 5
    0x3ECCCCCD,  // Feedback 2: 0.4
    0x3F000000,  // Vol 2: 0.5
    0x3DCCCCCD,  // Pan 2: 0.1
    0x00000000,  // Wave 2
    0x3D430C31,  // Speed 2: count 4
    0x00000000,  // Filter: digital, one stage
    0x00000000,  // Low Cutoff: off
    0x3F800000,  // High Cutoff: off
};

// A program record's values in parameter-index order, as bit patterns.
std::vector<uint32_t> recordBits(const TapeDelay& effect, int32_t program) {
    std::vector<uint32_t> bits;
    // programValue reads the stored record directly, so a program can be inspected without
    // selecting it and disturbing the current one.
    for (int32_t index = 0; index < TapeDelay::kNumParams; ++index)
        bits.push_back(bitsOf(effect.programValue(program, index)));
    return bits;
}

// The live values as getParameter answers them. Set beside recordBits, they show whether the
// effect and a program's record still agree.
std::vector<uint32_t> parameterBits(TapeDelay& effect) {
    std::vector<uint32_t> bits;
    for (int32_t index = 0; index < TapeDelay::kNumParams; ++index)
        bits.push_back(bitsOf(effect.getParameter(index)));
    return bits;
}

// A vector, so that EXPECT_EQ compares it element by element with the helpers' results. The array
// spells out 18 patterns; the entry left for Host Tempo at index 18 is zero-initialised, which is
// the pattern of 0.0f.
const std::vector<uint32_t> kDefaults(std::begin(kDefaultBits), std::end(kDefaultBits));

// A value for every parameter of a program that no other program has.
float distinctValue(int32_t program, int32_t index) {
    // For one index, neighbouring programs differ by 1/64. The largest value used is 32/64 + 18/40
    // = 0.95 for program 31 and index 18, so the sums stay inside the normalised range and need no
    // clamping.
    return float(program + 1) / 64.0f + float(index) / 40.0f;
}

TEST(TapeDelayPrograms, StartAsThirtyTwoIdenticalDefaults) {
    auto effect = makeTapeDelay();
    EXPECT_EQ(effect->getProgram(), 0);
    EXPECT_EQ(parameterBits(*effect), kDefaults);
    for (int32_t program = 0; program < TapeDelay::kNumPrograms; ++program) {
        EXPECT_EQ(recordBits(*effect, program), kDefaults) << program;
        EXPECT_EQ(effect->programName(program), "Default") << program;
    }
    char name[64];
    effect->getProgramName(name);
    EXPECT_STREQ(name, "Default");
}

// Three programs are filled with different values, then visited in another order, so a value left
// over from the previous program would show up in the comparison.
TEST(TapeDelayPrograms, SetProgramAnswersThatProgramsValuesAndLeavesItsRecord) {
    auto effect = makeTapeDelay();
    for (int32_t program : {0, 3, 31}) {
        // The program has to be selected before the edits, because setParameter writes to
        // whichever program is current.
        effect->setProgram(program);
        for (int32_t index = 0; index < TapeDelay::kNumParams; ++index)
            effect->setParameter(index, distinctValue(program, index));
    }
    for (int32_t program : {31, 0, 3, 7}) {
        // The record is copied before the switch, so one snapshot can check both that the effect
        // took the values over and that taking them over did not alter the record.
        const std::vector<uint32_t> before = recordBits(*effect, program);
        effect->setProgram(program);
        EXPECT_EQ(effect->getProgram(), program);
        EXPECT_EQ(parameterBits(*effect), before) << program;
        EXPECT_EQ(recordBits(*effect, program), before) << program;
    }
    EXPECT_EQ(parameterBits(*effect), kDefaults);  // program 7 was never edited
}

TEST(TapeDelayPrograms, EditsChangeOnlyTheCurrentProgram) {
    auto effect = makeTapeDelay({}, 3);
    apply(*effect, {{TapeDelay::kFeedback1, 0.9f}, {TapeDelay::kDelay1, 0.0f}});
    // Delay 0.0 is count 1, a single quarter beat. A beat at 120 bpm and 44100 Hz has 22050
    // samples, and 22050 / 4 = 5512.5 is cut to 5512.
    EXPECT_EQ(effect->getDelaySamples1(), 22050 / 4);
    for (int32_t program = 0; program < TapeDelay::kNumPrograms; ++program) {
        if (program == 3) continue;
        EXPECT_EQ(recordBits(*effect, program), kDefaults) << program;
    }

    // The line length is derived from the parameters, so selecting a program has to recompute it
    // as well: from 5512 back to 16537 here, and to 5512 again on the return to program 3.
    effect->setProgram(4);
    EXPECT_EQ(parameterBits(*effect), kDefaults);
    EXPECT_EQ(effect->getDelaySamples1(), kDefaultDelay1);

    effect->setProgram(3);
    EXPECT_EQ(effect->getParameter(TapeDelay::kFeedback1), 0.9f);
    EXPECT_EQ(effect->getParameter(TapeDelay::kDelay1), 0.0f);
    EXPECT_EQ(effect->getDelaySamples1(), 22050 / 4);
}

struct NameCase {
    std::size_t length;
    std::size_t kept;
};

// The limit is not a plain cut: 35 characters are kept whole, but 36 shrink to 34, so a longer
// name can end up shorter than one that just fits. An empty name is stored as empty and does not
// fall back to the default.
TEST(TapeDelayProgramNames, KeepUpTo35CharactersAndCutLongerOnesTo34) {
    const NameCase cases[] = {{0, 0}, {7, 7}, {34, 34}, {35, 35}, {36, 34}, {80, 34}};
    for (const NameCase& c : cases) {
        auto effect = makeTapeDelay({}, 5);
        std::string given;
        for (std::size_t i = 0; i < c.length; ++i) given += char('a' + i % 26);
        // A second copy, compared after the call, shows that setProgramName leaves the caller's
        // characters alone.
        const std::string passed = given;
        effect->setProgramName(given.c_str());
        EXPECT_EQ(given, passed);

        char answer[64];
        // The filler is not zero, so the end of the answer must come from a terminator that the
        // effect itself writes.
        std::fill(std::begin(answer), std::end(answer), '#');
        effect->getProgramName(answer);
        EXPECT_EQ(std::string(answer), given.substr(0, c.kept)) << c.length;
        EXPECT_EQ(effect->programName(5), answer);
        EXPECT_EQ(effect->programName(4), "Default");
    }
}

TEST(TapeDelayVu, IsAlwaysZero) {
    vst::Vst2Effect<TapeDelay> plugin(nullptr);
    plugin.setParameter(TapeDelay::kVol1, 1.0f);
    plugin.setParameter(TapeDelay::kFeedback1, 1.0f);
    EXPECT_EQ(plugin.getVu(), 0.0f);
    // At 40000 frames the input outlasts both default delays, 16537 and 27562, so both lines are
    // sounding by the time the level is asked for again.
    std::vector<float> loud(40000, 1.0f);
    render(plugin.effect(), loud);
    EXPECT_EQ(plugin.getVu(), 0.0f);
    EXPECT_EQ(plugin.dispatcher(vst::effGetVu, 0, 0, nullptr, 0.0f), 0);
}

// Feeds a constant long enough that the active high-cut filter's history has settled on it.
void settleHighCutOn(TapeDelay& effect, float level) {
    render(effect, std::vector<float>(20000, level));
}

TEST(TapeDelaySuspend, ClearsBothRingsAndNothingElse) {
    // Pan values from 0.5 up select auto-pan, so 0.9 and 0.6 put both lines under their LFOs,
    // whose positions must then outlast suspend.
    auto effect = makeTapeDelay({{TapeDelay::kHighCutoff, 0.001f},
                                 {TapeDelay::kPan1, 0.9f},
                                 {TapeDelay::kPan2, 0.6f},
                                 {TapeDelay::kWave2, 0.5f}});
    settleHighCutOn(*effect, 0.5f);
    // The positions are noted after the audio has run, when they have moved on from their starting
    // values; a suspend that reset them would be noticed.
    const int32_t readIndex = effect->getReadIndex();
    const Modulator::Playhead lfo1 = effect->getModulator1().playhead();
    const Modulator::Playhead lfo2 = effect->getModulator2().playhead();
    const float a0 = effect->getHighCutFilter().getA0();

    effect->suspend();

    for (const float* ring : {effect->getDelayBuffer1(), effect->getDelayBuffer2()})
        EXPECT_TRUE(std::all_of(ring, ring + kRingLength, [](float s) { return s == 0.0f; }));
    EXPECT_EQ(effect->getReadIndex(), readIndex);
    EXPECT_EQ(effect->getWriteIndex1(), ringAdvance(readIndex, kDefaultDelay1));
    EXPECT_EQ(effect->getWriteIndex2(), ringAdvance(readIndex, kDefaultDelay2));
    EXPECT_EQ(effect->getModulator1().getPhase(), lfo1.phase);
    EXPECT_EQ(effect->getModulator1().getIndex(), lfo1.index);
    EXPECT_EQ(effect->getModulator2().getPhase(), lfo2.phase);
    EXPECT_EQ(effect->getModulator2().getIndex(), lfo2.index);
    EXPECT_EQ(effect->getHighCutFilter().getA0(), a0);

    // A cleared filter history would start the next sample near a0 x 0.5, far below 0.5.
    const int32_t written = effect->getWriteIndex1();
    // The write index was read before this render because rendering moves it on. With the ring
    // just emptied, no echo adds to the written sample, which is the filter's output alone.
    render(*effect, {0.5f});
    EXPECT_NEAR(effect->getDelayBuffer1()[written], 0.5f, 1e-3f);
}

// Past the VST 2 surface, Host Tempo is the effect's alone: a VST 2 host's index 18 is unknown.
TEST(TapeDelayPrograms, UnknownParameterIndicesChangeNeitherEffectNorProgram) {
    vst::Vst2Effect<TapeDelay> plugin(nullptr);
    TapeDelay* effect = &plugin.effect();
    // Directly on the effect, Host Tempo is a known parameter, so the first unknown index is
    // kNumParams. An unknown index reads as 0.
    for (int32_t index : {int32_t(TapeDelay::kNumParams), -1, 1000}) {
        effect->setParameter(index, 0.7f);
        EXPECT_EQ(effect->getParameter(index), 0.0f);
    }
    // Through the plugin the surface ends earlier, at index 18. Reading 0 there would not prove
    // the write was dropped, since Host Tempo is 0 by default; the comparison with the defaults
    // below does.
    for (int32_t index : {int32_t(TapeDelay::kNumVst2Params), -1, 1000}) {
        plugin.setParameter(index, 0.7f);
        EXPECT_EQ(plugin.getParameter(index), 0.0f);
    }
    EXPECT_EQ(parameterBits(*effect), kDefaults);
    EXPECT_EQ(recordBits(*effect, 0), kDefaults);
    EXPECT_EQ(effect->getDelaySamples1(), kDefaultDelay1);
    // 0.39999998f is the float just below 0.4f, so this exact comparison also pins the rounding of
    // the gain calculation.
    EXPECT_EQ(effect->getLeftGain1(), 0.39999998f);
}

}  // namespace
}  // namespace ondrel::testing
