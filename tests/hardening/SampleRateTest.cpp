// Whatever rate a host reports, every delay stays within what the ring holds, and a rate that
// is not a rate at all leaves the previous one in force.
#include <gtest/gtest.h>

#include <cstring>
#include <limits>

#include "PluginsUnderTest.h"

namespace ondrel::test {
namespace {

using Limits = std::numeric_limits<float>;

class SampleRateTest : public testing::TestWithParam<PluginUnderTest> {
  protected:
    void setRate(HostedEffect& effect, float rate) {
        effect.dispatch(vst::effSetSampleRate, 0, 0, nullptr, rate);
    }
};

// 250 + 1 bpm in sixteenths, once; 30 bpm in whole beats, 32 times.
const std::vector<Setting> kShortest = {
    {kTempoParameter, 1.0f}, {kFineParameter, 1.0f}, {kMeasureParameter, 0.0f}};
const std::vector<Setting> kLongest = {
    {kTempoParameter, 0.0f}, {kFineParameter, 0.0f}, {kMeasureParameter, 1.0f}};

struct RateCase {
    float rate;
    int32_t shortest;  // trunc(trunc(60 x whole rate / 251) / 16), at least 1
    int32_t longest;   // 64 x whole rate, at most 88199
};

const RateCase kRates[] = {
    {Limits::denorm_min(), 1, 1},
    {1e-30f, 1, 1},
    {1.0f, 1, 64},
    {66.9f, 1, 4224},
    {1000.0f, 14, 64000},
    {44100.0f, 658, 88199},
    {192000.0f, 2868, 88199},
    // 60 x these rates does not fit 32 bits.
    {40e6f, 88199, 88199},
    {3e9f, 88199, 88199},
    {Limits::max(), 88199, 88199},
};

TEST_P(SampleRateTest, AnyRateKeepsEveryDelayWithinTheRing) {
    for (const RateCase& c : kRates) {
        SCOPED_TRACE(testing::Message() << "rate " << c.rate);
        HostedEffect effect(GetParam().entry());
        apply(effect, GetParam().echoSettings);
        setRate(effect, c.rate);
        apply(effect, kShortest);
        effect.set(GetParam().delayParameter, 0.0f);
        EXPECT_EQ(measureDelay(effect), c.shortest);

        effect.dispatch(vst::effMainsChanged, 0, 0);
        apply(effect, kLongest);
        effect.set(GetParam().delayParameter, 1.0f);
        EXPECT_EQ(measureDelay(effect), c.longest);
    }
}

TEST_P(SampleRateTest, RateThatIsNotFiniteAndPositiveIsIgnored) {
    const float notRates[] = {0.0f,
                              -0.0f,
                              -44100.0f,
                              -Limits::denorm_min(),
                              Limits::infinity(),
                              -Limits::infinity(),
                              Limits::quiet_NaN()};
    std::vector<float> input(30000, 0.0f);
    input[0] = 1.0f;
    input[5000] = -0.5f;

    HostedEffect reference(GetParam().entry());
    setRate(reference, 48000.0f);
    apply(reference, GetParam().busySettings);
    const auto expected = reference.render(input);

    for (float notRate : notRates) {
        SCOPED_TRACE(testing::Message() << "rate " << notRate);
        HostedEffect effect(GetParam().entry());
        setRate(effect, 48000.0f);
        setRate(effect, notRate);
        apply(effect, GetParam().busySettings);
        const auto heard = effect.render(input);
        for (std::size_t channel = 0; channel < heard.size(); ++channel)
            EXPECT_EQ(0, std::memcmp(heard[channel].data(), expected[channel].data(),
                                     input.size() * sizeof(float)))
                << "output " << channel;

        // The default program at 48 kHz: 3/4 of a beat at 120 bpm.
        HostedEffect defaults(GetParam().entry());
        setRate(defaults, 48000.0f);
        setRate(defaults, notRate);
        apply(defaults, GetParam().echoSettings);
        EXPECT_EQ(measureDelay(defaults), 18000);
    }
}

ONDREL_FOR_EACH_PLUGIN(SampleRateTest);

}  // namespace
}  // namespace ondrel::test
