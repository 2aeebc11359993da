// A sample rate from the host takes effect at once: delays, LFO cycles and filter coefficients
// follow it, while every state the audio carries (ring, indices, filter histories) stays.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "EchoRender.h"
#include "TapeDelayFixture.h"

namespace ondrel::testing {
namespace {

using P = TapeDelay::Parameter;

// Both filters on with three stages, both lines swept by their LFOs.
std::unique_ptr<TapeDelay> makeFilteredEffect() {
    // Pan 0.8 and 1.0 lie in the auto-pan half of the range, which is what sets the LFOs to work
    // on both lines.
    return makeTapeDelay({{P::kHighCutoff, 0.6f},
                          {P::kLowCutoff, 0.2f},
                          {P::kFilter, 0.9f},
                          {P::kPan1, 0.8f},
                          {P::kPan2, 1.0f}});
}

void setRate(TapeDelay& effect, float rate) { effect.setSampleRate(rate); }

// The rate is announced once before any audio and once in mid-stream, and the result must match an
// undisturbed effect sample for sample. Setting the rate already in use may therefore not reset or
// move anything.
TEST(TapeDelaySampleRate, Of44100ChangesNoResult) {
    auto plain = makeFilteredEffect();
    auto told = makeFilteredEffect();
    setRate(*told, 44100.0f);
    const std::vector<float> input = noise(60000);
    const Stereo expected = render(*plain, input);
    // The first part is 30000 frames long, more than both default delays, so the second setRate
    // meets lines that are already returning echoes and filters with a history.
    Stereo out = render(*told, {input.begin(), input.begin() + 30000});
    setRate(*told, 44100.0f);
    const Stereo rest = render(*told, {input.begin() + 30000, input.end()});
    out.left.insert(out.left.end(), rest.left.begin(), rest.left.end());
    out.right.insert(out.right.end(), rest.right.begin(), rest.right.end());
    EXPECT_EQ(firstDifference(out.left, expected.left), -1);
    EXPECT_EQ(firstDifference(out.right, expected.right), -1);
    EXPECT_EQ(told->getHighCutFilter().getA0(), plain->getHighCutFilter().getA0());
    EXPECT_EQ(told->getLowCutFilter().getA0(), plain->getLowCutFilter().getA0());
}

// A beat at 120 bpm and 48000 Hz has 24000 samples, so a quarter beat has 6000. Counts 3 and 5
// then give 18000 and 30000. Without feedback each line returns the impulse once, at its own
// channel gain.
TEST(TapeDelaySampleRate, MovesTheEchoesAt48000) {
    auto effect = makeTapeDelay({{P::kFeedback1, 0.0f}, {P::kFeedback2, 0.0f}});
    setRate(*effect, 48000.0f);
    EXPECT_EQ(effect->getSampleRate(), 48000.0f);
    EXPECT_EQ(effect->getDelaySamples1(), 18000);
    EXPECT_EQ(effect->getDelaySamples2(), 30000);
    // Speed count 4 makes an LFO cycle of 4 x 6000 = 24000 samples. One step is 0.00025 of the
    // cycle, which is 6 samples.
    EXPECT_EQ(effect->getModulator1().getStepLength(), float(0.00025 * 24000));
    EXPECT_EQ(effect->getModulator2().getStepLength(), float(0.00025 * 24000));
    const Stereo out = render(*effect, impulses(40000, {0}));
    EXPECT_EQ(echoesOf(out.left), (std::vector<Echo>{{18000, effect->getLeftGain1()},
                                                     {30000, effect->getLeftGain2()}}));
    EXPECT_EQ(echoesOf(out.right), (std::vector<Echo>{{18000, effect->getRightGain1()},
                                                      {30000, effect->getRightGain2()}}));
}

// Read index 80000 is still inside the ring, but 80000 + 18000 lies past its end, so both write
// indices have to wrap. Starting from 0 instead of the current read index would give 18000 and
// 30000.
TEST(TapeDelaySampleRate, PlacesTheWriteIndicesFromTheCurrentReadIndex) {
    auto effect = makeTapeDelay();
    render(*effect, noise(80000));
    setRate(*effect, 48000.0f);
    EXPECT_EQ(effect->getReadIndex(), 80000);
    EXPECT_EQ(effect->getWriteIndex1(), 80000 + 18000 - kRingLength);
    EXPECT_EQ(effect->getWriteIndex2(), 80000 + 30000 - kRingLength);
}

// The coefficients are those of filters built at the new rate with the same settings.
TEST(TapeDelaySampleRate, RecomputesBothFilters) {
    auto effect = makeFilteredEffect();
    setRate(*effect, 96000.0f);
    // The reference filters get the same three stages and cutoff values that makeFilteredEffect
    // sets. The coefficients are compared exactly, so the effect must reach them by the same
    // arithmetic and not by scaling the old ones.
    FilterLP highCut(96000.0f, 1, 4000.0f);
    highCut.setStages(3);
    highCut.setCutoff(0.6f);
    FilterHP lowCut(96000.0f, 1, 1000.0f);
    lowCut.setStages(3);
    lowCut.setCutoff(0.2f);
    EXPECT_EQ(effect->getHighCutFilter().getSampleRate(), 96000.0f);
    EXPECT_EQ(effect->getHighCutFilter().getA0(), highCut.getA0());
    EXPECT_EQ(effect->getHighCutFilter().getB1(), highCut.getB1());
    EXPECT_EQ(effect->getLowCutFilter().getSampleRate(), 96000.0f);
    EXPECT_EQ(effect->getLowCutFilter().getA0(), lowCut.getA0());
    EXPECT_EQ(effect->getLowCutFilter().getA1(), lowCut.getA1());
    EXPECT_EQ(effect->getLowCutFilter().getB1(), lowCut.getB1());
}

// A high-cut at 9 Hz settled on 0.5: had the rate change cleared its history, the next sample
// would start from a0 x 0.5, far below 0.5.
TEST(TapeDelaySampleRate, KeepsTheFilterHistories) {
    // Feedback is zero because a rate change leaves the ring filled. After 20000 frames the first
    // echo has come back, and with feedback it would add to the sample checked below.
    auto effect = makeTapeDelay({{P::kHighCutoff, 0.001f}, {P::kFeedback1, 0.0f}});
    render(*effect, std::vector<float>(20000, 0.5f));
    setRate(*effect, 48000.0f);
    // Read after the rate change, which moves the write index, and before the render, which moves
    // it again.
    const int32_t written = effect->getWriteIndex1();
    render(*effect, {0.5f});
    EXPECT_NEAR(effect->getDelayBuffer1()[written], 0.5f, 1e-3f);
}

// NaN fails every ordered comparison, so a check that only rejected rates at or below zero would
// let it through. Each rate gets a new effect, so one bad rate cannot hide the result of another.
TEST(TapeDelaySampleRate, IgnoresRatesThatAreNotFiniteAndPositive) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    for (float rate : {0.0f, -0.0f, -48000.0f, nan, inf, -inf}) {
        auto effect = makeFilteredEffect();
        const float a0 = effect->getHighCutFilter().getA0();
        setRate(*effect, rate);
        EXPECT_EQ(effect->getSampleRate(), 44100.0f) << rate;
        EXPECT_EQ(effect->getDelaySamples1(), kDefaultDelay1) << rate;
        EXPECT_EQ(effect->getHighCutFilter().getSampleRate(), 44100.0f) << rate;
        EXPECT_EQ(effect->getHighCutFilter().getA0(), a0) << rate;
    }
}

// Any accepted rate, however odd, keeps both lines inside the ring and the output finite.
TEST(TapeDelaySampleRate, ExtremeRatesKeepTheDelaysWithinTheRing) {
    // The defaults, then settings for a very short and a very long delay. The short one is a
    // sixteenth of a beat near 250 bpm, about 0.015 s, which is far less than one sample at 1 Hz
    // and about one sample at 67 Hz. The long one is 32 beats at 30 bpm, or 64 s, about 2.8
    // million samples at 44100 Hz.
    const std::vector<std::vector<Setting>> extremes = {
        {},
        {{P::kTempo, 1.0f}, {P::kFine, 1.0f}, {P::kMeasure, 0.0f}, {P::kDelay1, 0.0f}},
        {{P::kTempo, 0.0f}, {P::kMeasure, 1.0f}, {P::kDelay1, 1.0f}, {P::kSpeed1, 1.0f}}};
    for (float rate : {1e-30f, 0.5f, 1.0f, 67.0f, 1e9f, std::numeric_limits<float>::max()}) {
        for (const std::vector<Setting>& settings : extremes) {
            auto effect = makeFilteredEffect();
            for (const auto& [index, value] : settings) effect->setParameter(index, value);
            // The rate comes after the settings, so it is setSampleRate itself that has to bring
            // the lengths into range.
            setRate(*effect, rate);
            for (int32_t length : {effect->getDelaySamples1(), effect->getDelaySamples2()}) {
                EXPECT_GE(length, 1) << rate;
                EXPECT_LE(length, kMaxDelaySamples) << rate;
            }
            // More frames than the ring has slots, so the indices wrap and samples written at the
            // extreme rate are read back.
            const Stereo out = render(*effect, noise(kRingLength + 2000));
            for (std::size_t frame = 0; frame < out.left.size(); ++frame)
                ASSERT_TRUE(std::isfinite(out.left[frame]) && std::isfinite(out.right[frame]))
                    << rate << " at " << frame;
        }
    }
}

}  // namespace
}  // namespace ondrel::testing
