// The engines against the plain frame-by-frame reference: random programs, random sample
// rates, random block splits and random input, with parameter changes between blocks. Every
// output sample, every ring sample, the read index, every filter history and every LFO
// position must be identical, bit for bit, after every block.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <random>
#include <string>
#include <tuple>
#include <vector>

#include "DelayRing.h"
#include "ReferenceTapeDelay.h"
#include "ReferenceTapeDelayCI.h"
#include "TapeDelay.h"
#include "TapeDelayCI.h"

namespace ondrel {
namespace {

using reference::ReferenceFilter;

// Which half of the filter parameter's range a case stays in, as filterValue() draws it: kDigital
// from 0 to 0.5, kAnalog above 0.5.
enum class Placement { kDigital, kAnalog };

constexpr int64_t kFramesPerCase = 240000;  // more than two laps of the ring
constexpr float kSampleRates[] = {22050.0f, 44100.0f, 48000.0f, 96000.0f};
// At this rate, with sixteenth beats and short counts, lines are only a few frames long.
constexpr float kShortLineRate = 100.0f;
constexpr float kSixteenths = 0.0f;
// The upper end of the draw for the delay parameters, not a fixed value.
constexpr float kShortCounts = 0.1f;
constexpr float kHighCutOff = 1.0f;
constexpr float kLowCutOff = 0.0f;
// With whole beats at 30 bpm at this rate, every line is at the ring's limit.
constexpr float kLongestLineRate = 44100.0f;
constexpr float kWholeBeats = 1.0f;
constexpr float kSlowestTempo = 0.0f;

// Index of the first sample whose bits differ, or -1.
int64_t firstDifference(const float* a, const float* b, int64_t n) {
    // Comparing bytes tells -0.0 from 0.0 and lets a NaN match the same NaN; == would get both the
    // other way round. With n at 0 the loop does not run, so an empty block counts as equal.
    for (int64_t i = 0; i < n; ++i)
        if (std::memcmp(a + i, b + i, sizeof(float)) != 0) return i;
    return -1;
}

bool sameBits(float a, float b) { return std::memcmp(&a, &b, sizeof(float)) == 0; }

// All randomness of a case comes from this one generator, so a seed replays the same session as
// long as the draws keep their order and number. One draw added or removed changes everything
// after it.
class RandomSession {
  public:
    explicit RandomSession(unsigned seed) : rng(seed) {}

    // The upper end is excluded as a double, but callers that narrow the result to float can still
    // get it by rounding.
    double uniform(double from, double to) {
        return std::uniform_real_distribution<>(from, to)(rng);
    }
    bool chance(double p) { return uniform(0.0, 1.0) < p; }
    // The integer distribution includes both ends, hence n - 1: below(3) gives 0, 1 or 2. n must
    // be at least 1.
    int below(int n) { return std::uniform_int_distribution<>(0, n - 1)(rng); }

    // Mostly any value; often an edge where a mapping switches (a filter off, auto-pan on).
    float parameterValue() {
        constexpr float kEdges[] = {0.0f, 0.5f, 1.0f};
        return chance(0.2) ? kEdges[below(3)] : float(uniform(0.0, 1.0));
    }

    // Exactly 0.5 belongs to the digital half. The analog draw starts at 0.5000001 because that is
    // still above 0.5 once rounded to float; a start closer to 0.5 could round down into the other
    // half.
    float filterValue(Placement placement) {
        if (placement == Placement::kDigital) return chance(0.1) ? 0.5f : float(uniform(0.0, 0.5));
        return chance(0.2) ? 1.0f : float(uniform(0.5000001, 1.0));
    }

    // Empty blocks, single frames, host-sized blocks and blocks longer than the ring.
    int32_t blockLength() {
        // One draw picks the size class: 5% empty, 20% of 1 to 16 frames, 50% of 17 to 1024, 22%
        // of 1025 to 9216, and 3% of at least a whole ring. A p of 0.6, for example, gives 17 to
        // 1024 frames.
        const double p = uniform(0.0, 1.0);
        if (p < 0.05) return 0;
        if (p < 0.25) return 1 + below(16);
        if (p < 0.75) return 17 + below(1008);
        if (p < 0.97) return 1025 + below(8192);
        return kRingLength + below(20000);
    }

    // Noise, or silence of either sign: hosts send -0.0 too.
    void fill(std::vector<float>& block) {
        // Both choices are made once for the whole block, so a silent block holds zeros of a
        // single sign.
        const bool silent = chance(0.2);
        const float silence = chance(0.5) ? -0.0f : 0.0f;
        for (float& x : block) x = silent ? silence : float(uniform(-1.0, 1.0));
    }

  private:
    std::mt19937 rng;
};

template <class Effect>
void applyRandomValue(Effect& effect, int32_t index, Placement placement, RandomSession& session) {
    // The filter parameter gets its own draw so that a change between blocks cannot move a case
    // out of the placement it is named after.
    effect.setParameter(index, index == Effect::kFilter ? session.filterValue(placement)
                                                        : session.parameterValue());
}

// A quarter of the programs have lines shorter than the engines keep frames in flight, and
// some have lines one frame short of the ring, whose writes land just behind the taps.
template <class Effect>
void applyRandomProgram(Effect& effect, Placement placement, RandomSession& session,
                        std::initializer_list<int32_t> delays) {
    // A single draw keeps the two special kinds apart: below 0.25 gives short lines, 0.25 to 0.4
    // the longest, and the remaining 60% keep whatever the random values give.
    const double lines = session.uniform(0.0, 1.0);
    const bool shortLines = lines < 0.25;
    const bool longestLines = !shortLines && lines < 0.4;
    effect.setSampleRate(shortLines ? kShortLineRate
                                    : kSampleRates[session.below(std::size(kSampleRates))]);
    // Every parameter is set here first, so the fixed settings below must come after this loop or
    // they would be overwritten.
    for (int32_t index = 0; index < Effect::kNumParams; ++index)
        applyRandomValue(effect, index, placement, session);
    // The default programs' filters, both off: the samples pass the biases alone.
    if (session.chance(0.25)) {
        effect.setParameter(Effect::kHighCutoff, kHighCutOff);
        effect.setParameter(Effect::kLowCutoff, kLowCutOff);
    }
    if (shortLines) {
        // The caller lists the delay parameters because the effects differ in how many they have:
        // one for TapeDelayCI, two for TapeDelay.
        effect.setParameter(Effect::kMeasure, kSixteenths);
        for (const int32_t delay : delays)
            effect.setParameter(delay, float(session.uniform(0.0, kShortCounts)));
    } else if (longestLines) {
        // Whole beats at the slowest tempo: the shortest line is longer than the ring.
        effect.setSampleRate(kLongestLineRate);
        // Later random changes in the test may replace these two values, so a case starts with the
        // longest lines but need not keep them.
        effect.setParameter(Effect::kMeasure, kWholeBeats);
        effect.setParameter(Effect::kTempo, kSlowestTempo);
    }
}

// The loops cover all channels and sections whatever the current settings are. These are EXPECTs,
// so one run lists every history that differs.
void expectSameHistory(const Filter& filter, const ReferenceFilter& expected, const char* name) {
    for (int c = 0; c < Filter::kChannels; ++c)
        for (int s = 0; s < Filter::kMaxStages; ++s) {
            EXPECT_TRUE(sameBits(filter.getLastIn(c, s), expected.lastIn(c, s)))
                << name << " lastIn channel " << c << " section " << s;
            EXPECT_TRUE(sameBits(filter.getLastOut(c, s), expected.lastOut(c, s)))
                << name << " lastOut channel " << c << " section " << s;
        }
}

// Compares the whole ring, not just the part the last block wrote, so a stray write anywhere in it
// is found. On failure the value printed in place of -1 is the first differing index.
void expectSameRing(const float* ring, const std::vector<float>& expected, const char* name) {
    EXPECT_EQ(firstDifference(ring, expected.data(), kRingLength), -1) << name;
}

void expectSameLfo(const Modulator& lfo, const reference::ReferenceLfo& expected,
                   const char* name) {
    EXPECT_TRUE(sameBits(lfo.getPhase(), expected.phase)) << name << " phase";
    EXPECT_EQ(lfo.getIndex(), expected.index) << name << " index";
}

// Both suites are aliases of this fixture, so they share its parameters but are listed and
// filtered under their own names.
class EngineBitIdentity : public testing::TestWithParam<std::tuple<Placement, unsigned>> {
  protected:
    Placement placement() const { return std::get<0>(GetParam()); }
    unsigned seed() const { return std::get<1>(GetParam()); }
};

using LiteEngineBitIdentity = EngineBitIdentity;
using StereoEngineBitIdentity = EngineBitIdentity;

TEST_P(LiteEngineBitIdentity, MatchesTheReferenceFrameByFrame) {
    RandomSession session(seed());
    auto effect = std::make_unique<TapeDelayCI>();
    applyRandomProgram(*effect, placement(), session, {TapeDelayCI::kDelay});

    // Run a while first so that the reference starts from a ring and histories in use.
    std::vector<float> warmUp(session.blockLength()), warmOut(warmUp.size());
    // The warm-up may be empty, in which case the comparison starts from a fresh effect.
    session.fill(warmUp);
    float* warmIn[] = {warmUp.data()};
    float* warmOuts[] = {warmOut.data()};
    effect->processReplacing(warmIn, warmOuts, int32_t(warmUp.size()));
    // Has to be built after the warm-up, from the state the effect has then. Later parameter
    // changes are made on the effect alone; the reference gets no call of its own for them.
    reference::ReferenceTapeDelayCI expected(*effect);

    // Counts frames, not blocks: an empty block adds nothing, and the last block may run past
    // kFramesPerCase.
    for (int64_t done = 0, block = 0; done < kFramesPerCase; ++block) {
        SCOPED_TRACE("block " + std::to_string(block));
        // The change comes before both runs, so the engine and the reference play the block with
        // the same settings.
        if (session.chance(0.1))
            applyRandomValue(*effect, session.below(TapeDelayCI::kNumParams), placement(), session);
        const int32_t frames = session.blockLength();
        const bool accumulate = session.chance(0.5);
        const bool inPlace = session.chance(0.2);
        std::vector<float> input(frames), output(frames), held(frames);
        session.fill(input);
        // What the output buffer holds beforehand. An accumulating run adds to it; a replacing run
        // must leave no trace of it, which random values would reveal.
        for (float& y : held) y = float(session.uniform(-1.0, 1.0));
        // In place, one buffer is both input and output, so it has to start as the input.
        if (inPlace) held = input;

        std::vector<float> expectedOutput = held;
        // The reference works on its own copy and, in place, also reads from the buffer it writes,
        // so both sides face the same overlap.
        expected.run(inPlace ? expectedOutput.data() : input.data(), expectedOutput.data(), frames,
                     accumulate);
        output = held;
        float* ins[] = {inPlace ? output.data() : input.data()};
        float* outs[] = {output.data()};
        if (accumulate)
            effect->process(ins, outs, frames);
        else
            effect->processReplacing(ins, outs, frames);

        // Stops the test at the first block that differs.
        ASSERT_EQ(firstDifference(output.data(), expectedOutput.data(), frames), -1) << "output";
        ASSERT_EQ(effect->getReadIndex(), expected.readIndex());
        expectSameRing(effect->getDelayBuffer(), expected.ring(), "ring");
        expectSameHistory(effect->getHighCutFilter(), expected.highCut(), "high cut");
        expectSameHistory(effect->getLowCutFilter(), expected.lowCut(), "low cut");
        // The EXPECTs above do not end the test. Leaving here keeps one difference from being
        // reported again for every later block.
        if (HasFailure()) return;
        done += frames;
    }
}

// Follows the same steps as the Lite test, with one input feeding two outputs, two rings and two
// LFOs.
TEST_P(StereoEngineBitIdentity, MatchesTheReferenceFrameByFrame) {
    RandomSession session(seed());
    auto effect = std::make_unique<TapeDelay>();
    applyRandomProgram(*effect, placement(), session, {TapeDelay::kDelay1, TapeDelay::kDelay2});

    std::vector<float> warmUp(session.blockLength()), warmLeft(warmUp.size()),
        warmRight(warmUp.size());
    session.fill(warmUp);
    float* warmIn[] = {warmUp.data()};
    float* warmOuts[] = {warmLeft.data(), warmRight.data()};
    // The output vectors start at zero and are then dropped; only the state this run leaves in the
    // effect matters.
    effect->process(warmIn, warmOuts, int32_t(warmUp.size()));
    reference::ReferenceTapeDelay expected(*effect);

    for (int64_t done = 0, block = 0; done < kFramesPerCase; ++block) {
        SCOPED_TRACE("block " + std::to_string(block));
        if (session.chance(0.1))
            applyRandomValue(*effect, session.below(TapeDelay::kNumParams), placement(), session);
        const int32_t frames = session.blockLength();
        const bool accumulate = session.chance(0.5);
        const bool inPlace = session.chance(0.2);
        std::vector<float> input(frames), heldLeft(frames), heldRight(frames);
        session.fill(input);
        for (float& y : heldLeft) y = float(session.uniform(-1.0, 1.0));
        for (float& y : heldRight) y = float(session.uniform(-1.0, 1.0));
        // Only the left buffer doubles as the input; the right one keeps its random content.
        if (inPlace) heldLeft = input;

        std::vector<float> expectedLeft = heldLeft, expectedRight = heldRight;
        expected.run(inPlace ? expectedLeft.data() : input.data(), expectedLeft.data(),
                     expectedRight.data(), frames, accumulate);
        std::vector<float> left = heldLeft, right = heldRight;
        float* ins[] = {inPlace ? left.data() : input.data()};
        float* outs[] = {left.data(), right.data()};
        if (accumulate)
            effect->process(ins, outs, frames);
        else
            effect->processReplacing(ins, outs, frames);

        ASSERT_EQ(firstDifference(left.data(), expectedLeft.data(), frames), -1) << "left";
        ASSERT_EQ(firstDifference(right.data(), expectedRight.data(), frames), -1) << "right";
        ASSERT_EQ(effect->getReadIndex(), expected.readIndex());
        expectSameRing(effect->getDelayBuffer1(), expected.ring1(), "ring 1");
        expectSameRing(effect->getDelayBuffer2(), expected.ring2(), "ring 2");
        expectSameHistory(effect->getHighCutFilter(), expected.highCut(), "high cut");
        expectSameHistory(effect->getLowCutFilter(), expected.lowCut(), "low cut");
        expectSameLfo(effect->getModulator1(), expected.lfo1(), "LFO 1");
        expectSameLfo(effect->getModulator2(), expected.lfo2(), "LFO 2");
        if (HasFailure()) return;
        done += frames;
    }
}

// GoogleTest takes only letters, digits and underscores here, and names must be unique: placement
// and seed give DigitalSeed7, for example.
std::string caseName(const testing::TestParamInfo<EngineBitIdentity::ParamType>& info) {
    const char* placement = std::get<0>(info.param) == Placement::kDigital ? "Digital" : "Analog";
    return placement + std::string("Seed") + std::to_string(std::get<1>(info.param));
}

// The end of the range is excluded, so seeds 1 to 24 run with each placement: 48 cases per suite.
const auto kCases = testing::Combine(testing::Values(Placement::kDigital, Placement::kAnalog),
                                     testing::Range(1u, 25u));
INSTANTIATE_TEST_SUITE_P(RandomSessions, LiteEngineBitIdentity, kCases, caseName);
INSTANTIATE_TEST_SUITE_P(RandomSessions, StereoEngineBitIdentity, kCases, caseName);

}  // namespace
}  // namespace ondrel
