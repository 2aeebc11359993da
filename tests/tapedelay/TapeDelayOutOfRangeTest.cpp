// Values outside 0..1 from a misbehaving host: stored and answered back as sent, but every
// mapping, text and the engine read them as the nearest end of the range (NaN as 0).
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "EchoRender.h"
#include "TapeDelayFixture.h"

namespace ondrel::testing {
namespace {

// One row of the table: the value sent by the host and the in-range value whose behaviour it must
// match.
struct OutOfRange {
    const char* what;
    float sent;
    float readAs;
};

constexpr float kInf = std::numeric_limits<float>::infinity();

const OutOfRange kOutOfRange[] = {
    {"Negative", -0.5f, 0.0f},
    {"NegativeZero", -0.0f, 0.0f},
    {"NaN", std::numeric_limits<float>::quiet_NaN(), 0.0f},
    {"MinusInfinity", -kInf, 0.0f},
    {"AboveOne", 1.5f, 1.0f},
    {"Huge", 1e30f, 1.0f},
    {"Infinity", kInf, 1.0f},
};

// Compares representations because == would reject NaN against itself and accept 0.0f for a stored
// -0.0f.
bool sameBits(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// Everything the parameters derive, in one list that two effects can be compared by.
std::vector<double> derivedState(TapeDelay& effect) {
    std::vector<double> state = {double(effect.getDelaySamples1()),
                                 double(effect.getDelaySamples2()),
                                 effect.getLeftGain1(),
                                 effect.getRightGain1(),
                                 effect.getLeftGain2(),
                                 effect.getRightGain2(),
                                 double(effect.isAnalog())};
    // The casts bring two different filter types to their common base, as the braced list needs a
    // single element type.
    for (const Filter* filter : {static_cast<const Filter*>(&effect.getHighCutFilter()),
                                 static_cast<const Filter*>(&effect.getLowCutFilter())})
        state.insert(state.end(), {double(filter->getStages()), filter->getValue(),
                                   filter->getCutoff(), double(filter->isActive())});
    state.insert(state.end(),
                 {effect.getHighCutFilter().getA0(), effect.getLowCutFilter().getA0()});
    for (const Modulator* lfo : {&effect.getModulator1(), &effect.getModulator2()}) {
        state.insert(state.end(), {lfo->getDepth(), double(lfo->getShape()), lfo->getStepLength()});
        // Samples the wave table at every 250th entry, enough to tell the shapes and depths apart
        // without copying it whole.
        for (int entry = 0; entry < Modulator::kTableSize; entry += 250)
            state.push_back(lfo->entry(entry));
    }
    return state;
}

std::string displayOf(TapeDelay& effect, int32_t index) {
    // Zero-filled, so the text stays terminated even if only its characters are written.
    char text[64] = {};
    effect.getParameterDisplay(index, text);
    return text;
}

std::string labelOf(TapeDelay& effect, int32_t index) {
    char text[64] = {};
    effect.getParameterLabel(index, text);
    return text;
}

// Auto-pan on both lines and both filters on, so that every parameter shows in the output.
std::unique_ptr<TapeDelay> makeBusyEffect() {
    return makeTapeDelay({{TapeDelay::kPan1, 0.8f},
                          {TapeDelay::kPan2, 0.6f},
                          {TapeDelay::kHighCutoff, 0.7f},
                          {TapeDelay::kLowCutoff, 0.2f},
                          {TapeDelay::kFilter, 0.3f}});
}

// The parameter is the index of the effect parameter under test; the others keep the busy
// settings.
class TapeDelayOutOfRange : public ::testing::TestWithParam<int32_t> {};

TEST_P(TapeDelayOutOfRange, IsStoredAsSentAndReadAsTheNearestEnd) {
    const int32_t index = GetParam();
    const std::vector<float> input = noise(3 * kDefaultDelay2);
    for (const OutOfRange& value : kOutOfRange) {
        SCOPED_TRACE(value.what);
        auto sent = makeBusyEffect();
        auto clamped = makeBusyEffect();
        sent->setParameter(index, value.sent);
        clamped->setParameter(index, value.readAs);

        EXPECT_TRUE(sameBits(sent->getParameter(index), value.sent));
        // Selecting the current program again must bring back the raw value, so the program has to
        // store what was sent and not the clamped reading.
        sent->setProgram(0);
        EXPECT_TRUE(sameBits(sent->getParameter(index), value.sent));
        // An exact comparison, which also fails if NaN reaches any derived value, since NaN never
        // equals itself.
        EXPECT_EQ(derivedState(*sent), derivedState(*clamped));
        // Checks the texts of all parameters because one value can affect how others are shown.
        for (int32_t shown = 0; shown < TapeDelay::kNumParams; ++shown) {
            EXPECT_EQ(displayOf(*sent, shown), displayOf(*clamped, shown)) << shown;
            EXPECT_EQ(labelOf(*sent, shown), labelOf(*clamped, shown)) << shown;
        }

        // The sent effect has been through setProgram and the clamped one has not, so equal sound
        // also shows that the switch left the engine undisturbed.
        const Stereo heard = render(*sent, input);
        const Stereo expected = render(*clamped, input);
        EXPECT_EQ(firstDifference(heard.left, expected.left), -1);
        EXPECT_EQ(firstDifference(heard.right, expected.right), -1);
    }
}

// The casts make the range yield int32_t, the parameter type of the fixture.
INSTANTIATE_TEST_SUITE_P(EveryParameter, TapeDelayOutOfRange,
                         ::testing::Range(int32_t(0), int32_t(TapeDelay::kNumParams)));

}  // namespace
}  // namespace ondrel::testing
