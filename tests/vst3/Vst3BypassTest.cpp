// Bypass: the output fades to the input and back with no step larger than the signals' own,
// is exactly the input once the fade is done, and the effect runs on underneath.
#include <cmath>

#include "Vst3Session.h"

namespace ondrel::testing {
namespace {

// Renders one sine through two instances with equal settings, one left alone as the reference and
// one with bypass switched on at frame 5000 and off at 15000. Outside the fades the output must
// equal the reference or the input exactly; within them only the size of its steps is bounded. A
// second test checks how the bypass parameter is declared to the host.
constexpr float kRate = 44100.0f;
constexpr int32_t kBlock = 4096;
constexpr std::size_t kFrames = 24000;
constexpr std::size_t kOn = 5000, kOff = 15000;
constexpr std::size_t kFade = 441;  // 10 ms

// A smooth signal, so a click stands out: its own steps stay below about 0.5 x 2 pi x 440 / 44100
// = 0.031.
std::vector<float> sine(std::size_t frames) {
    std::vector<float> out(frames);
    for (std::size_t i = 0; i < frames; ++i)
        out[i] = 0.5f * float(std::sin(2.0 * 3.14159265358979323846 * 440.0 * double(i) / kRate));
    return out;
}

// Looks only at pairs lying wholly within [from, to); fewer than two samples give 0.
float largestStep(const std::vector<float>& x, std::size_t from, std::size_t to) {
    float step = 0.0f;
    for (std::size_t i = from + 1; i < to; ++i) step = std::max(step, std::fabs(x[i] - x[i - 1]));
    return step;
}

float largestGap(const std::vector<float>& a, const std::vector<float>& b, std::size_t from,
                 std::size_t to) {
    float gap = 0.0f;
    for (std::size_t i = from; i < to; ++i) gap = std::max(gap, std::fabs(a[i] - b[i]));
    return gap;
}

class Vst3Bypass : public ::testing::TestWithParam<EffectUnderTest> {};

TEST_P(Vst3Bypass, FadesToTheInputAndBackWithoutAClick) {
    const EffectUnderTest& e = GetParam();
    const int32_t bypass = e.numParams;
    const std::vector<Setting> settings = {{e.feedback, 0.9f}};
    const std::vector<float> input = sine(kFrames);

    auto reference = openVst3(e, kRate, kBlock, settings);
    const Channels effect = render(*reference, input, {kBlock});
    auto plugin = openVst3(e, kRate, kBlock, settings);
    const Channels out = render(*plugin, input, {kBlock}, [&](std::size_t start, std::size_t n) {
        for (auto [frame, value] : {std::pair{kOn, 1.0}, std::pair{kOff, 0.0}})
            if (frame >= start && frame < start + n)
                plugin->setParameterAt(bypass, int32_t(frame - start), value);
    });

    for (std::size_t c = 0; c < out.size(); ++c) {
        SCOPED_TRACE("output " + std::to_string(c));
        const auto& y = out[c];
        const auto& wet = effect[c];
        EXPECT_TRUE(std::equal(y.begin(), y.begin() + kOn, wet.begin()));
        EXPECT_TRUE(
            std::equal(y.begin() + kOn + kFade, y.begin() + kOff, input.begin() + kOn + kFade));
        // The echoes went on underneath: once the fade back is done, they are where they were.
        EXPECT_TRUE(std::equal(y.begin() + kOff + kFade, y.end(), wet.begin() + kOff + kFade));
        for (std::size_t start : {kOn, kOff}) {
            const std::size_t from = start - 1, to = start + kFade + 1;
            const float own = std::max(largestStep(wet, from, to), largestStep(input, from, to));
            // At most the gap between the two signals spread over the fade comes on top.
            const float fadeStep = largestGap(wet, input, from, to) / float(kFade);
            EXPECT_LE(largestStep(y, from, to), own + fadeStep) << "at " << start;
        }
    }
}

// The bypass follows the effect's parameters; only the preset selector comes after it.
TEST_P(Vst3Bypass, FollowsTheEffectsParametersAndIsTheOnlyBypass) {
    const EffectUnderTest& e = GetParam();
    auto plugin = host::Vst3Plugin::load(e.vst3);
    ASSERT_EQ(plugin->numParameters(), e.numParams + 2);
    for (int32_t i = 0; i < plugin->numParameters(); ++i) {
        const vst3::ParameterInfo& info = plugin->parameterInfo(i);
        const bool isBypass = i == e.numParams;
        EXPECT_EQ((info.flags & vst3::kIsBypass) != 0, isBypass) << i;
        if (!isBypass) continue;
        EXPECT_EQ(info.id, e.bypassId);
        EXPECT_EQ(info.stepCount, 1);
        EXPECT_EQ(info.flags, vst3::kIsBypass | vst3::kCanAutomate);
        EXPECT_EQ(info.defaultNormalizedValue, 0.0);
    }
}

INSTANTIATE_TEST_SUITE_P(Effects, Vst3Bypass, ::testing::ValuesIn(effectsUnderTest()), effectName);

}  // namespace
}  // namespace ondrel::testing
