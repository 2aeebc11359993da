// What each parameter value sets: delay lengths, LFO cycles and depths, gains, filter placement.
#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <vector>

#include "TapeDelayFixture.h"

namespace ondrel::testing {
namespace {

// Frames per LFO table step for a cycle of the given length (4000 steps per cycle).
float stepLengthFor(double cycleSamples) { return float(0.00025 * cycleSamples); }

// A fresh effect, so this pins the default program as well as the mappings. Lengths are cut to
// whole samples: 3 * 22050 / 4 is 16537.5 and becomes 16537, 5 * 22050 / 4 is 27562.5 and becomes
// 27562.
TEST(TapeDelayDefaults, DeriveTheirLinesLfosAndGains) {
    const auto effect = makeTapeDelay();
    EXPECT_EQ(effect->getDelaySamples1(), 16537);  // count 3 of a quarter of 22050
    EXPECT_EQ(effect->getDelaySamples2(), 27562);  // count 5
    // Before anything is rendered the read position is 0, so each write index equals the delay of
    // its line.
    EXPECT_EQ(effect->getWriteIndex1(), 16537);
    EXPECT_EQ(effect->getWriteIndex2(), 27562);
    // Speed count 4 of a quarter beat: one beat of 22050 samples.
    EXPECT_EQ(effect->getModulator1().getStepLength(), stepLengthFor(22050));
    EXPECT_EQ(effect->getModulator2().getStepLength(), stepLengthFor(22050));
    // Both default pans lie below 0.5, where the pan is fixed and the LFO has no width.
    EXPECT_EQ(effect->getModulator1().getDepth(), 0.0f);
    EXPECT_EQ(effect->getModulator2().getDepth(), 0.0f);
    EXPECT_EQ(effect->getModulator1().getShape(), Modulator::kSine);
    // Pan 0.4: nearly hard right; pan 0.1: left of centre.
    EXPECT_EQ(effect->getLeftGain1(), 0.39999998f);
    // The side the pan leans to keeps the full gain of twice the volume, 2 * 0.5 = 1, and only the
    // other side is reduced.
    EXPECT_EQ(effect->getRightGain1(), 1.0f);
    EXPECT_EQ(effect->getLeftGain2(), 1.0f);
    EXPECT_EQ(effect->getRightGain2(), 0.4f);
    EXPECT_FALSE(effect->isAnalog());
    EXPECT_EQ(effect->getHighCutFilter().getStages(), 1);
    EXPECT_EQ(effect->getLowCutFilter().getStages(), 1);
    EXPECT_FALSE(effect->getHighCutFilter().isActive());
    EXPECT_FALSE(effect->getLowCutFilter().isActive());
}

// The stored defaults sit next to a count boundary: the products are formed in double, so 31
// times the "Delay 1" default lies just below 3 (count 3) and 63 times "Speed" above 3 (count 4).
TEST(TapeDelayDefaults, CountsAreTruncatedFromDoubleProducts) {
    const auto effect = makeTapeDelay();
    // The count is one more than the truncated product: just under 3 gives 1 + 2 = 3. The float
    // product in the next check rounds up to exactly 3 and would give count 4, a delay of 22050
    // instead of 16537.
    EXPECT_LT(31.0 * double(effect->getParameter(TapeDelay::kDelay1)), 3.0);
    EXPECT_EQ(31.0f * effect->getParameter(TapeDelay::kDelay1), 3.0f);
    EXPECT_EQ(effect->getDelaySamples1(), 3 * 22050 / 4);
    // Here the product lies just above 3, so the count is 1 + 3 = 4, which makes the LFO cycle
    // four quarter beats or 22050 samples.
    EXPECT_GT(63.0 * double(effect->getParameter(TapeDelay::kSpeed1)), 3.0);
    EXPECT_EQ(effect->getModulator1().getStepLength(), stepLengthFor(4 * 22050 / 4));
}

// The settings are applied on top of the defaults, and the delays are the expected lengths in
// samples. Integer division in the cases mirrors the truncation: "Fine05" shortens the beat to
// 21958 samples, and 3 * 21958 / 4 gives 16468.
struct DelayCase {
    const char* what;
    std::vector<Setting> settings;
    int32_t delay1;
    int32_t delay2;
    friend std::ostream& operator<<(std::ostream& os, const DelayCase& c) { return os << c.what; }
};

class TapeDelayLengths : public ::testing::TestWithParam<DelayCase> {};

// Delay lengths stop at 88199 samples. Count 15 of a quarter beat still fits with 82687, while
// count 16 would need 88200 and count 17 even 93712, so both end up at the limit.
TEST_P(TapeDelayLengths, FollowTempoDivisionAndCount) {
    auto effect = makeTapeDelay();
    // The settings are a vector here and apply() takes an initializer list, hence the loop.
    for (const auto& [index, value] : GetParam().settings) effect->setParameter(index, value);
    EXPECT_EQ(effect->getDelaySamples1(), GetParam().delay1);
    EXPECT_EQ(effect->getDelaySamples2(), GetParam().delay2);
}

// Counts come from the middle of their value band, 16 from 15.5 / 31 and 17 from 16.5 / 31.
INSTANTIATE_TEST_SUITE_P(
    Cases, TapeDelayLengths,
    ::testing::Values(
        DelayCase{"Default", {}, 16537, 27562},
        DelayCase{"Fine05", {{TapeDelay::kFine, 0.5f}}, 65874 / 4, 109790 / 4},
        DelayCase{"Tempo0", {{TapeDelay::kTempo, 0.0f}}, 3 * 88200 / 4, 88199},
        DelayCase{"Tempo1Fine1",
                  {{TapeDelay::kTempo, 1.0f}, {TapeDelay::kFine, 1.0f}},
                  3 * 10541 / 4,
                  5 * 10541 / 4},
        DelayCase{"Tempo1", {{TapeDelay::kTempo, 1.0f}}, 3 * 10584 / 4, 5 * 10584 / 4},
        DelayCase{"Measure0", {{TapeDelay::kMeasure, 0.0f}}, 3 * 22050 / 16, 5 * 22050 / 16},
        DelayCase{"Measure1", {{TapeDelay::kMeasure, 1.0f}}, 66150, 88199},
        DelayCase{"Count16And17",
                  {{TapeDelay::kDelay1, 15.5f / 31}, {TapeDelay::kDelay2, 16.5f / 31}},
                  88199,
                  88199},
        DelayCase{"Count15", {{TapeDelay::kDelay1, 14.5f / 31}}, 15 * 22050 / 4, 27562},
        DelayCase{"WholeBeatAt30Bpm",
                  {{TapeDelay::kMeasure, 1.0f},
                   {TapeDelay::kTempo, 0.0f},
                   {TapeDelay::kDelay1, 0.0f},
                   {TapeDelay::kDelay2, 1.0f}},
                  88199,
                  88199},
        DelayCase{"Shortest",
                  {{TapeDelay::kTempo, 1.0f},
                   {TapeDelay::kFine, 1.0f},
                   {TapeDelay::kMeasure, 0.0f},
                   {TapeDelay::kDelay1, 0.0f}},
                  10541 / 16,
                  5 * 10541 / 16}),
    [](const auto& info) { return info.param.what; });

// Expected LFO cycles in samples. Expressions such as 22050 / 4 are integer divisions before they
// become double, so that case expects 5512 and not 5512.5.
struct CycleCase {
    const char* what;
    std::vector<Setting> settings;
    double cycle1;
    double cycle2;
    friend std::ostream& operator<<(std::ostream& os, const CycleCase& c) { return os << c.what; }
};

class TapeDelayLfoCycles : public ::testing::TestWithParam<CycleCase> {};

// Unlike the delay lines, an LFO cycle needs no room in a ring and is not capped: count 64 of
// whole beats at 30 bpm is 64 * 88200 = 5644800 samples.
TEST_P(TapeDelayLfoCycles, AreCountsOfBeatDivisionsWithoutLimit) {
    auto effect = makeTapeDelay();
    for (const auto& [index, value] : GetParam().settings) effect->setParameter(index, value);
    // The table has 4000 steps per cycle, so a cycle of 5512 samples moves on every 1.378 frames.
    // The comparison is exact, so the step must come from the truncated cycle.
    EXPECT_EQ(effect->getModulator1().getStepLength(), stepLengthFor(GetParam().cycle1));
    EXPECT_EQ(effect->getModulator2().getStepLength(), stepLengthFor(GetParam().cycle2));
}

// Measure, tempo and fine are shared by both lines. That is why the 30 bpm case changes cycle 2 as
// well, to 4 * 88200, although only speed 1 is set.
INSTANTIATE_TEST_SUITE_P(
    Cases, TapeDelayLfoCycles,
    ::testing::Values(CycleCase{"Default", {}, 22050, 22050},
                      CycleCase{"Speed0And1",
                                {{TapeDelay::kSpeed1, 0.0f}, {TapeDelay::kSpeed2, 1.0f}},
                                22050 / 4,
                                64 * 22050 / 4},
                      CycleCase{"LongestAt30BpmWholeBeats",
                                {{TapeDelay::kSpeed1, 1.0f},
                                 {TapeDelay::kMeasure, 1.0f},
                                 {TapeDelay::kTempo, 0.0f}},
                                64 * 88200,
                                4 * 88200},
                      CycleCase{"Fine05", {{TapeDelay::kFine, 0.5f}}, 21958, 21958}),
    [](const auto& info) { return info.param.what; });

// One pan and volume pair with the gains and LFO depth it must give. Below pan 0.5 the position is
// fixed; from 0.5 up the value sets the width of the auto-pan.
struct GainCase {
    const char* what;
    float pan;
    float vol;
    float left;
    float right;
    float lfoDepth;
    friend std::ostream& operator<<(std::ostream& os, const GainCase& c) { return os << c.what; }
};

class TapeDelayGains : public ::testing::TestWithParam<GainCase> {};

TEST_P(TapeDelayGains, FollowPanAndVolumeOnBothLines) {
    const GainCase& c = GetParam();
    // Both lines get the same values, so a mapping that is right for one line and wrong for the
    // other fails on the second pair of checks.
    const auto effect = makeTapeDelay({{TapeDelay::kPan1, c.pan},
                                       {TapeDelay::kVol1, c.vol},
                                       {TapeDelay::kPan2, c.pan},
                                       {TapeDelay::kVol2, c.vol}});
    // Gains are compared exactly, so the order of the float operations in the mapping matters:
    // 0.39999998f and 0.4f are different results.
    EXPECT_EQ(effect->getLeftGain1(), c.left);
    EXPECT_EQ(effect->getRightGain1(), c.right);
    EXPECT_EQ(effect->getLeftGain2(), c.left);
    EXPECT_EQ(effect->getRightGain2(), c.right);
    EXPECT_EQ(effect->getModulator1().getDepth(), c.lfoDepth);
    EXPECT_EQ(effect->getModulator2().getDepth(), c.lfoDepth);
}

// The fixed pan cases fit 2 * vol for the nearer side, with the other scaled by 4 * pan left of
// centre or 2 - 4 * pan right of it: pan 0.1 gives 0.4 on the right. One float step below 0.5 this
// leaves 2^-23 on the left. At 0.5 the rule changes and both sides get the plain volume, 0.5 for
// volume 0.5, while the depth grows from 0 at 0.5 to 1 at 1.0.
INSTANTIATE_TEST_SUITE_P(
    Cases, TapeDelayGains,
    ::testing::Values(GainCase{"HardLeft", 0.0f, 0.5f, 1.0f, 0.0f, 0.0f},
                      GainCase{"LeftOfCentre", 0.1f, 0.5f, 1.0f, 0.4f, 0.0f},
                      GainCase{"Centre", 0.25f, 0.5f, 1.0f, 1.0f, 0.0f},
                      GainCase{"CentreLoud", 0.25f, 1.0f, 2.0f, 2.0f, 0.0f},
                      GainCase{"RightOfCentre", 0.4f, 0.5f, 0.39999998f, 1.0f, 0.0f},
                      GainCase{"RightOfCentreQuiet", 0.4f, 0.25f, 0.19999999f, 0.5f, 0.0f},
                      GainCase{"NearlyHardRight", 0.49999997f, 0.5f, 0x1p-23f, 1.0f, 0.0f},
                      GainCase{"AutoPanNoWidth", 0.5f, 0.5f, 0.5f, 0.5f, 0.0f},
                      GainCase{"AutoPanHalfWidth", 0.75f, 0.3f, 0.3f, 0.3f, 0.5f},
                      GainCase{"AutoPanFullWidth", 1.0f, 1.0f, 1.0f, 1.0f, 1.0f},
                      GainCase{"Silent", 0.1f, 0.0f, 0.0f, 0.0f, 0.0f}),
    [](const auto& info) { return info.param.what; });

// A wave value and the LFO shape expected for it.
struct WaveCase {
    float wave;
    signed char shape;
};

TEST(TapeDelayWave, SetsTheShapeOfItsLinesLfo) {
    // The range is split into five bands of 0.2, and each lower edge belongs to its own band:
    // 0.19999 is still a sine, 0.2 already a square. The top value 1.0 stays in the last band,
    // although 1.0 * 5 would point to a sixth.
    const WaveCase cases[] = {{0.0f, Modulator::kSine},    {0.19999f, Modulator::kSine},
                              {0.2f, Modulator::kSquare},  {0.4f, Modulator::kTriangle},
                              {0.6f, Modulator::kSawUp},   {0.79f, Modulator::kSawUp},
                              {0.8f, Modulator::kSawDown}, {1.0f, Modulator::kSawDown}};
    for (const WaveCase& c : cases) {
        const auto effect = makeTapeDelay({{TapeDelay::kWave1, c.wave}});
        EXPECT_EQ(effect->getModulator1().getShape(), c.shape) << c.wave;
        EXPECT_EQ(effect->getModulator2().getShape(), Modulator::kSine) << c.wave;
        apply(*effect, {{TapeDelay::kWave2, c.wave}});
        EXPECT_EQ(effect->getModulator2().getShape(), c.shape) << c.wave;
    }
}

// A filter value with the placement and the stage count that it selects.
struct FilterCase {
    const char* what;
    float value;
    bool analog;
    int stages;
    friend std::ostream& operator<<(std::ostream& os, const FilterCase& c) { return os << c.what; }
};

class TapeDelayFilterMode : public ::testing::TestWithParam<FilterCase> {};

// One parameter drives both filters, so their stage counts have to agree.
TEST_P(TapeDelayFilterMode, SelectsPlacementAndStagesOfBothFilters) {
    const auto effect = makeTapeDelay({{TapeDelay::kFilter, GetParam().value}});
    EXPECT_EQ(effect->isAnalog(), GetParam().analog);
    EXPECT_EQ(effect->getHighCutFilter().getStages(), GetParam().stages);
    EXPECT_EQ(effect->getLowCutFilter().getStages(), GetParam().stages);
}

// Up to 0.5 each eighth adds a stage, so 0.25 gives three. Exactly 0.5 is still digital but back
// at one stage, and the next float above it is the first analog value. From there a stage is added
// per sixth: 0.67 lies just past 0.5 + 1/6 and gives two, 0.99 still gives three, and four are
// reached at 1.0.
INSTANTIATE_TEST_SUITE_P(Cases, TapeDelayFilterMode,
                         ::testing::Values(FilterCase{"Zero", 0.0f, false, 1},
                                           FilterCase{"Eighth", 0.125f, false, 2},
                                           FilterCase{"Quarter", 0.25f, false, 3},
                                           FilterCase{"ThreeEighths", 0.375f, false, 4},
                                           FilterCase{"JustBelowHalf", 0.49f, false, 4},
                                           FilterCase{"Half", 0.5f, false, 1},
                                           FilterCase{"HalfAndAStep", 0x1.000002p-1f, true, 1},
                                           FilterCase{"TwoThirds", 0.67f, true, 2},
                                           FilterCase{"Analog3", 0.85f, true, 3},
                                           FilterCase{"JustBelowOne", 0.99f, true, 3},
                                           FilterCase{"One", 1.0f, true, 4}),
                         [](const auto& info) { return info.param.what; });

// The same value 0.5 gives 1000 for the low cut and 4000 for the high cut, so swapped parameters
// would be noticed.
TEST(TapeDelayCutoffs, ReachTheirFilters) {
    const auto effect =
        makeTapeDelay({{TapeDelay::kLowCutoff, 0.5f}, {TapeDelay::kHighCutoff, 0.5f}});
    EXPECT_TRUE(effect->getLowCutFilter().isActive());
    EXPECT_EQ(effect->getLowCutFilter().getCutoff(), 1000.0f);
    EXPECT_TRUE(effect->getHighCutFilter().isActive());
    EXPECT_EQ(effect->getHighCutFilter().getCutoff(), 4000.0f);
    // The filters switch off at opposite ends: the low cut at 0, where it has nothing to remove,
    // and the high cut at 1.
    apply(*effect, {{TapeDelay::kLowCutoff, 0.0f}, {TapeDelay::kHighCutoff, 1.0f}});
    EXPECT_FALSE(effect->getLowCutFilter().isActive());
    EXPECT_FALSE(effect->getHighCutFilter().isActive());
    // At the other ends both filters are at their most extreme. The high cut goes down to 1.0f and
    // not to 0.
    apply(*effect, {{TapeDelay::kLowCutoff, 1.0f}, {TapeDelay::kHighCutoff, 0.0f}});
    EXPECT_EQ(effect->getLowCutFilter().getCutoff(), 22000.0f);
    EXPECT_EQ(effect->getHighCutFilter().getCutoff(), 1.0f);
}

TEST(TapeDelayGetParameter, AnswersExactlyTheFloatLastSet) {
    auto effect = makeTapeDelay();
    for (int32_t index = 0; index < TapeDelay::kNumParams; ++index) {
        // The neighbour of 0.3f differs in its last bit only, so an answer rebuilt from a
        // truncated count or stored with less precision would fail. Ending on 1.0f and then 0.0f
        // also checks that both ends of the range come back unchanged.
        for (float value : {0.3f, std::nextafter(0.3f, 1.0f), 1.0f, 0.0f}) {
            effect->setParameter(index, value);
            EXPECT_EQ(effect->getParameter(index), value) << index;
        }
    }
}

}  // namespace
}  // namespace ondrel::testing
