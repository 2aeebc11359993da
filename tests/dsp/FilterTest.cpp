/*
 * Checks the low-pass and high-pass filters through their getters and the samples they hand back.
 * A value goes into setCutoff and comes out as a clamped value, a cutoff in hertz, an on/off state
 * and coefficients, which are compared with worked numbers; then signals run through processSample
 * and processPair. A filter remembers earlier samples, so tests that need a clean start build a
 * new one, while those about history go on with the same one. Many comparisons are exact, so
 * merely reordering the filter's arithmetic can fail them.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>
#include <type_traits>
#include <vector>

#include "Filter.h"

namespace ondrel {
namespace {

constexpr float kRate = 44100.0f;
constexpr float kHighCutMid = 4000.0f;
constexpr float kLowCutMid = 1000.0f;
// The bias as a float sample holds it. Added to silence it shows, but beside 0.3f or -0.7f it is
// lost in rounding, which lets the tests tell the bias from a changed sample.
constexpr float kBiasAsFloat = float(kDenormalBias);
constexpr double kPi = 3.14159265358979323846;

// The filters as both effects set them up: one section, then four at once.
FilterLP makeLowPass(float rate = kRate) {
    FilterLP filter(rate, 1, kHighCutMid);
    // The section count takes part in the coefficients: at the 4000 Hz midpoint, going from one
    // section to four moves a0 from 0.247574 to 0.568246.
    filter.setStages(4);
    return filter;
}

FilterHP makeHighPass(float rate = kRate) {
    FilterHP filter(rate, 1, kLowCutMid);
    filter.setStages(4);
    return filter;
}

std::string display(Filter& filter) {
    char text[Filter::kDisplaySize + 6];
    // Filled with a visible character so that a text without its terminator runs on into the marks
    // instead of ending by luck on a zero byte.
    std::fill(std::begin(text), std::end(text), '#');
    filter.getDisplay(text);
    return text;
}

// Takes the samples by value, so one signal can feed several filters, but the filter by reference,
// so its history carries on into the next call.
std::vector<float> run(Filter& filter, std::vector<float> samples) {
    for (float& x : samples) filter.processSample(&x);
    return samples;
}

std::vector<float> testSignal(int frames) {
    std::vector<float> signal(frames);
    for (int i = 0; i < frames; ++i)
        signal[i] = float(std::sin(0.37 * i) + 0.25 * std::cos(2.9 * i));
    return signal;
}

TEST(FilterSetup, StartsAtTheMidpointAndActive) {
    FilterLP lowPass = makeLowPass();
    FilterHP highPass = makeHighPass();
    EXPECT_EQ(lowPass.getValue(), 0.5f);
    EXPECT_EQ(lowPass.getCutoff(), kHighCutMid);
    EXPECT_TRUE(lowPass.isActive());
    EXPECT_EQ(lowPass.getStages(), 4);
    EXPECT_EQ(highPass.getValue(), 0.5f);
    EXPECT_EQ(highPass.getCutoff(), kLowCutMid);
    EXPECT_TRUE(highPass.isActive());
    EXPECT_EQ(highPass.getStages(), 4);
}

struct CoefficientCase {
    bool highPass;
    int stages;
    double a0;  // given to six decimals
};

// Lets GoogleTest name the failing case in words; without it the parameter would be printed as raw
// bytes.
std::ostream& operator<<(std::ostream& out, const CoefficientCase& c) {
    return out << (c.highPass ? "high-pass " : "low-pass ") << c.stages << " sections";
}

class FilterCoefficients : public ::testing::TestWithParam<CoefficientCase> {};

TEST_P(FilterCoefficients, MatchTheWorkedValuesAtTheMidCutoff) {
    const CoefficientCase c = GetParam();
    if (c.highPass) {
        FilterHP filter(kRate, 1, kLowCutMid);
        filter.setStages(c.stages);
        // Half a unit in the sixth decimal, as far as the table's rounded values can be relied on.
        // The relations between coefficients below are exact instead.
        EXPECT_NEAR(filter.getA0(), c.a0, 5e-7);
        EXPECT_EQ(filter.getA1(), -filter.getA0());
        EXPECT_EQ(filter.getB1(), filter.getA0());
    } else {
        FilterLP filter(kRate, 1, kHighCutMid);
        filter.setStages(c.stages);
        EXPECT_NEAR(filter.getA0(), c.a0, 5e-7);
        EXPECT_EQ(filter.getA0() + filter.getB1(), 1.0f);
    }
}

INSTANTIATE_TEST_SUITE_P(WorkedValues, FilterCoefficients,
                         ::testing::Values(CoefficientCase{false, 1, 0.247574},
                                           CoefficientCase{false, 4, 0.568246},
                                           CoefficientCase{true, 1, 0.802069},
                                           CoefficientCase{true, 4, 0.941891}));

TEST(FilterCoefficients, LowPassGainsSumToExactlyOneAtEveryCutoff) {
    FilterLP filter = makeLowPass();
    // Stops at 0.999 because 1.0 switches the low-pass off, and an off filter keeps its old
    // coefficients.
    for (int step = 0; step < 1000; ++step) {
        filter.setCutoff(step / 1000.0f);
        ASSERT_EQ(filter.getA0() + filter.getB1(), 1.0f) << "value " << step / 1000.0f;
        // b1 is the difference taken in double and rounded once, so the pair adds up to one
        // without a stray last bit.
        ASSERT_EQ(filter.getB1(), float(1.0 - double(filter.getA0())));
    }
}

struct CutoffCase {
    float value;
    float storedValue;
    float lowPassCutoff;
    float highPassCutoff;
};

std::ostream& operator<<(std::ostream& out, const CutoffCase& c) {
    return out << "value " << c.value;
}

class CutoffMapping : public ::testing::TestWithParam<CutoffCase> {};

// The lower half of the range runs in a straight line from 1 Hz to the mid cutoff, the upper half
// from there to 22000 Hz. With a mid of 4000, 0.25 gives (1 + 4000) / 2 = 2000.5 and 0.75 gives
// (4000 + 22000) / 2 = 13000. Values outside 0 to 1 are clamped first, and NaN counts as 0.
TEST_P(CutoffMapping, MapsTheClampedValueAroundTheMidCutoff) {
    const CutoffCase c = GetParam();
    FilterLP lowPass = makeLowPass();
    FilterHP highPass = makeHighPass();
    lowPass.setCutoff(c.value);
    highPass.setCutoff(c.value);
    EXPECT_EQ(lowPass.getValue(), c.storedValue);
    EXPECT_EQ(highPass.getValue(), c.storedValue);
    EXPECT_EQ(lowPass.getCutoff(), c.lowPassCutoff);
    EXPECT_EQ(highPass.getCutoff(), c.highPassCutoff);
}

INSTANTIATE_TEST_SUITE_P(Values, CutoffMapping,
                         ::testing::Values(CutoffCase{0.0f, 0.0f, 1.0f, 1.0f},
                                           CutoffCase{0.25f, 0.25f, 2000.5f, 500.5f},
                                           CutoffCase{0.5f, 0.5f, 4000.0f, 1000.0f},
                                           CutoffCase{0.75f, 0.75f, 13000.0f, 11500.0f},
                                           CutoffCase{1.0f, 1.0f, 22000.0f, 22000.0f},
                                           CutoffCase{-0.3f, 0.0f, 1.0f, 1.0f},
                                           CutoffCase{1.7f, 1.0f, 22000.0f, 22000.0f},
                                           CutoffCase{-0.0f, 0.0f, 1.0f, 1.0f},
                                           CutoffCase{NAN, 0.0f, 1.0f, 1.0f},
                                           CutoffCase{INFINITY, 1.0f, 22000.0f, 22000.0f}));

TEST(CutoffMapping, RoundsToFloatOnceAfterDoubleArithmetic) {
    // Each step held in single precision would give 0x1.a5e674p+12 instead.
    FilterLP filter = makeLowPass();
    // About 0.5764, so the cutoff is 4000 + 0.1528 * 18000, near 6750.4 Hz. The two results differ
    // by a single float step, about 0.0005 Hz.
    filter.setCutoff(0x1.271deap-1f);
    EXPECT_EQ(filter.getCutoff(), 0x1.a5e676p+12f);
}

// Needs signbit because -0.0f == 0.0f, so the equality check in the mapping cases would pass with
// either sign.
TEST(CutoffMapping, NegativeZeroReadsAsPositiveZero) {
    FilterHP filter = makeHighPass();
    filter.setCutoff(-0.0f);
    EXPECT_FALSE(std::signbit(filter.getValue()));
}

struct TextCase {
    bool highPass;
    float value;
    const char* text;
};

std::ostream& operator<<(std::ostream& out, const TextCase& c) {
    return out << (c.highPass ? "high-pass " : "low-pass ") << c.value << " reads " << c.text;
}

class CutoffText : public ::testing::TestWithParam<TextCase> {};

// The unit and the number of decimals change just below the round figures: 999 Hz already reads
// 1.00 kHz, and the second decimal goes between 9998.999 and 9999.001 Hz. The hexadecimal values
// pin the exact floats on either side. OFF replaces the number only at the end where that filter
// does nothing.
TEST_P(CutoffText, ShowsHertzThenKilohertzWithFewerDecimals) {
    const TextCase c = GetParam();
    FilterLP lowPass = makeLowPass();
    FilterHP highPass = makeHighPass();
    // Both arms are cast to the base because two sibling types give the conditional operator no
    // common type.
    Filter& filter = c.highPass ? static_cast<Filter&>(highPass) : static_cast<Filter&>(lowPass);
    filter.setCutoff(c.value);
    EXPECT_EQ(display(filter), c.text) << "cutoff " << filter.getCutoff();
}

INSTANTIATE_TEST_SUITE_P(
    Values, CutoffText,
    ::testing::Values(TextCase{false, 0.0f, "1 Hz"},
                      TextCase{true, 0x1.ff2e14p-2f, "998 Hz"},     // 998.4 Hz
                      TextCase{true, 0x1.ff7cccp-2f, "1.00 kHz"},   // 999 Hz
                      TextCase{true, 0.5f, "1.00 kHz"},             // 1000 Hz
                      TextCase{false, 0.5f, "4.00 kHz"},            // 4000 Hz
                      TextCase{false, 0x1.5551bp-1f, "10.00 kHz"},  // 9998.999 Hz
                      TextCase{false, 0x1.5551b2p-1f, "10.0 kHz"},  // 9999.001 Hz
                      TextCase{true, 1.0f, "22.0 kHz"}, TextCase{false, 1.0f, "OFF"},
                      TextCase{true, 0.0f, "OFF"}, TextCase{true, -0.3f, "OFF"},
                      TextCase{false, 1.7f, "OFF"},
                      // 1035 Hz times 0.001f rounds up in single precision; in double it
                      // would read 1.03.
                      TextCase{true, 0x1.006d3ap-1f, "1.04 kHz"}));

TEST(FilterSwitch, EndOfRangeSwitchesOnlyTheMatchingFilterOff) {
    FilterLP lowPass = makeLowPass();
    FilterHP highPass = makeHighPass();
    lowPass.setCutoff(1.0f);
    highPass.setCutoff(1.0f);
    EXPECT_FALSE(lowPass.isActive());
    EXPECT_TRUE(highPass.isActive());
    lowPass.setCutoff(0.0f);
    highPass.setCutoff(0.0f);
    EXPECT_TRUE(lowPass.isActive());
    EXPECT_FALSE(highPass.isActive());
}

// Both later calls would move a0 on an active filter: one changes the cutoff, the other the
// section count. While the filter is off neither recomputes it.
TEST(FilterSwitch, OffKeepsTheCoefficientsItHad) {
    FilterLP lowPass = makeLowPass();
    lowPass.setCutoff(0.3f);
    const float a0 = lowPass.getA0();
    lowPass.setCutoff(1.0f);
    lowPass.setStages(2);
    EXPECT_EQ(lowPass.getA0(), a0);
}

TEST(FilterBias, AnOffFilterStillAddsTheBias) {
    FilterLP lowPass = makeLowPass();
    FilterHP highPass = makeHighPass();
    lowPass.setCutoff(1.0f);
    highPass.setCutoff(0.0f);
    // Goes through base pointers so that both kinds meet the same checks, and through both
    // processing calls, since each has to add the bias itself.
    for (Filter* filter : {static_cast<Filter*>(&lowPass), static_cast<Filter*>(&highPass)}) {
        float silence = 0.0f;
        filter->processSample(&silence);
        EXPECT_EQ(silence, kBiasAsFloat);
        float sample = 0.3f;
        filter->processSample(&sample);
        EXPECT_EQ(sample, 0.3f);
        float left = 0.0f, right = -0.7f;
        filter->processPair(&left, &right);
        EXPECT_EQ(left, kBiasAsFloat);
        EXPECT_EQ(right, -0.7f);
    }
}

// Zero sections is not the same state as off: isActive stays true, and the sample still passes
// unfiltered.
TEST(FilterBias, NoSectionsPassesTheSampleWithOnlyTheBias) {
    FilterLP lowPass = makeLowPass();
    FilterHP highPass = makeHighPass();
    lowPass.setStages(0);
    highPass.setStages(0);
    for (Filter* filter : {static_cast<Filter*>(&lowPass), static_cast<Filter*>(&highPass)}) {
        EXPECT_TRUE(filter->isActive());
        EXPECT_EQ(run(*filter, {0.0f, 0.5f, -0.25f}),
                  (std::vector<float>{kBiasAsFloat, 0.5f, -0.25f}));
    }
}

TEST(FilterStages, CountIsLimitedToTheHistory) {
    struct Case {
        int requested;
        int stored;
    };
    // Five is the most the history holds. Zero is kept as a valid count, yet a negative request
    // becomes 1, not 0.
    for (const Case c : {Case{7, 5}, Case{5, 5}, Case{0, 0}, Case{-2, 1}}) {
        FilterLP filter = makeLowPass();
        filter.setStages(c.requested);
        EXPECT_EQ(filter.getStages(), c.stored) << "requested " << c.requested;
    }
}

// With one section and an empty history, a unit sample meets nothing but a0, and the bias is too
// small to alter the result.
TEST(FilterResponse, FirstImpulseSampleIsTheInputGain) {
    FilterLP lowPass(kRate, 1, kHighCutMid);
    FilterHP highPass(kRate, 1, kLowCutMid);
    lowPass.setStages(1);
    highPass.setStages(1);
    EXPECT_EQ(run(lowPass, {1.0f})[0], lowPass.getA0());
    EXPECT_EQ(run(highPass, {1.0f})[0], highPass.getA0());
}

TEST(FilterResponse, LowPassPassesDirectCurrentAndHighPassRemovesIt) {
    FilterLP lowPass = makeLowPass();
    FilterHP highPass = makeHighPass();
    const std::vector<float> dc(20000, 0.6f);
    EXPECT_NEAR(run(lowPass, dc).back(), 0.6f, 1e-6);
    EXPECT_NEAR(run(highPass, dc).back(), 0.0f, 1e-6);
}

TEST(FilterResponse, LowPassAttenuatesAboveAndHighPassBelowTheCutoff) {
    // Tones an octave or more on either side of the 4 kHz high-cut and the 1 kHz low-cut.
    auto peakAfterSettling = [](Filter& filter, double hertz) {
        // 8820 samples last 0.2 seconds. The peak is taken from the second half only, so the
        // start-up transient does not count, and those 0.1 seconds still hold six cycles of the 60
        // Hz tone.
        std::vector<float> tone(8820);
        for (size_t i = 0; i < tone.size(); ++i)
            tone[i] = float(std::sin(2.0 * kPi * hertz * double(i) / kRate));
        const std::vector<float> out = run(filter, tone);
        float peak = 0.0f;
        for (size_t i = out.size() / 2; i < out.size(); ++i)
            peak = std::max(peak, std::fabs(out[i]));
        return peak;
    };
    FilterLP lowPass = makeLowPass();
    FilterHP highPass = makeHighPass();
    EXPECT_LT(peakAfterSettling(lowPass, 16000.0), 0.1f);
    EXPECT_LT(peakAfterSettling(highPass, 60.0), 0.1f);
    // New filters, because the first pair still carries the history of the tones it was fed.
    FilterLP lowPassBelow = makeLowPass();
    FilterHP highPassAbove = makeHighPass();
    EXPECT_GT(peakAfterSettling(lowPassBelow, 200.0), 0.8f);
    EXPECT_GT(peakAfterSettling(highPassAbove, 5000.0), 0.8f);
}

template <class F>
class FilterChannels : public ::testing::Test {};
using FilterTypes = ::testing::Types<FilterLP, FilterHP>;
// Each test below runs once per filter type, with TypeParam standing for the type.
TYPED_TEST_SUITE(FilterChannels, FilterTypes);

TYPED_TEST(FilterChannels, PairChannelZeroMatchesSingleSampleProcessing) {
    TypeParam single(kRate, 1, 2000.0f);
    TypeParam pair(kRate, 1, 2000.0f);
    single.setStages(3);
    pair.setStages(3);
    const std::vector<float> signal = testSignal(500);
    for (size_t i = 0; i < signal.size(); ++i) {
        float alone = signal[i];
        float left = signal[i];
        // The other channel gets an unrelated ramp from -3 to 3, so anything leaking across would
        // break the exact match.
        float right = float(i % 7) - 3.0f;
        single.processSample(&alone);
        pair.processPair(&left, &right);
        ASSERT_EQ(left, alone) << "frame " << i;
    }
}

// The mirror of the test above: channel one carries the signal beside a silent channel zero and
// must match a filter that handled it alone.
TYPED_TEST(FilterChannels, PairChannelOneHasItsOwnHistory) {
    TypeParam single(kRate, 1, 2000.0f);
    TypeParam pair(kRate, 1, 2000.0f);
    single.setStages(2);
    pair.setStages(2);
    const std::vector<float> signal = testSignal(300);
    for (size_t i = 0; i < signal.size(); ++i) {
        float alone = signal[i];
        float left = 0.0f;
        float right = signal[i];
        single.processSample(&alone);
        pair.processPair(&left, &right);
        ASSERT_EQ(right, alone) << "frame " << i;
    }
}

// Two filters hear the same signal, but one is switched off for two extra samples in between. They
// can agree afterwards only if those samples neither entered the history nor cleared it, and if
// returning to 0.3 restores the same coefficients.
TYPED_TEST(FilterChannels, HistoryIsFrozenWhileOffAndResumed) {
    // Off at the end of the range where the filter would do nothing.
    const float offValue = std::is_same_v<TypeParam, FilterLP> ? 1.0f : 0.0f;
    TypeParam interrupted(kRate, 1, 2000.0f);
    TypeParam continuous(kRate, 1, 2000.0f);
    interrupted.setStages(2);
    continuous.setStages(2);
    interrupted.setCutoff(0.3f);
    continuous.setCutoff(0.3f);
    const std::vector<float> before = testSignal(100);
    run(interrupted, before);
    run(continuous, before);

    interrupted.setCutoff(offValue);
    EXPECT_EQ(run(interrupted, {0.5f, -0.5f}), (std::vector<float>{0.5f, -0.5f}));
    interrupted.setCutoff(0.3f);

    const std::vector<float> after = testSignal(50);
    EXPECT_EQ(run(interrupted, after), run(continuous, after));
}

TYPED_TEST(FilterChannels, SampleRateChangeRecomputesCoefficientsAndKeepsHistory) {
    TypeParam changed(kRate, 1, 2000.0f);
    TypeParam built(48000.0f, 1, 2000.0f);
    changed.setStages(4);
    built.setStages(4);
    changed.setCutoff(0.3f);
    built.setCutoff(0.3f);
    // Leaves one impulse in the history. The silent sample fed after the rate change can then
    // exceed 1e-6 only through what remains of it.
    run(changed, {1.0f});

    changed.setSampleRate(48000.0f);
    EXPECT_EQ(changed.getSampleRate(), 48000.0f);
    EXPECT_EQ(changed.getA0(), built.getA0());
    EXPECT_EQ(changed.getB1(), built.getB1());
    // A cleared history would leave only the bias.
    EXPECT_GT(std::fabs(run(changed, {0.0f})[0]), 1e-6f);
}

}  // namespace
}  // namespace ondrel
