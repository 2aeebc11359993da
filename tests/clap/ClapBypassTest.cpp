// The bypass parameter: the output fades to the input in 10 ms without a click, is the input
// exactly until the bypass ends, and fades back to an effect that kept running underneath.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "ClapEffects.h"

namespace ondrel::testing {
namespace {

constexpr std::size_t kFrames = 60000;
constexpr std::size_t kOnAt = 10007;  // inside a block of 512
constexpr std::size_t kOffAt = 30011;
constexpr std::size_t kFadeFrames = std::size_t(kRate / 100.0f);

std::vector<float> tone() {
    std::vector<float> signal(kFrames);
    for (std::size_t f = 0; f < kFrames; ++f) signal[f] = float(0.5 * std::sin(0.05 * double(f)));
    return signal;
}

// A short delay with long feedback, so that echoes sound when the bypass begins and still ring
// when it ends. Both effects have Delay (1..32) at 3 and a feedback at 4.
Channels renderWithBypass(const ClapEffect& effect, bool switching) {
    auto plugin = loadClap(effect, 512);
    plugin->setPlainValue(3, 1.0);
    plugin->setPlainValue(4, 0.9);
    plugin->resume();
    std::vector<float> in = tone();
    Channels out(std::size_t(plugin->numOutputs()), std::vector<float>(kFrames));
    for (std::size_t done = 0; done < kFrames; done += 512) {
        const std::size_t frames = std::min<std::size_t>(512, kFrames - done);
        for (std::size_t at : {kOnAt, kOffAt}) {
            if (switching && at >= done && at < done + frames)
                plugin->setPlainValue(effect.bypassIndex(), at == kOnAt ? 1.0 : 0.0,
                                      uint32_t(at - done));
        }
        float* inputs[1] = {in.data() + done};
        float* outputs[2] = {};
        for (std::size_t c = 0; c < out.size(); ++c) outputs[c] = out[c].data() + done;
        plugin->process(inputs, outputs, int32_t(frames));
    }
    return out;
}

float largestStep(const std::vector<float>& signal, std::size_t from, std::size_t to) {
    float largest = 0.0f;
    for (std::size_t f = from + 1; f < to; ++f)
        largest = std::max(largest, std::fabs(signal[f] - signal[f - 1]));
    return largest;
}

class ClapBypass : public ::testing::TestWithParam<const ClapEffect*> {};

TEST_P(ClapBypass, FadesToTheInputAndBackWithoutAClick) {
    const Channels plain = renderWithBypass(*GetParam(), false);
    const Channels bypassed = renderWithBypass(*GetParam(), true);
    const std::vector<float> in = tone();
    for (std::size_t c = 0; c < plain.size(); ++c) {
        SCOPED_TRACE(c);
        const auto& out = bypassed[c];
        const auto& effect = plain[c];
        EXPECT_TRUE(std::equal(out.begin(), out.begin() + kOnAt, effect.begin()));
        EXPECT_TRUE(std::equal(out.begin() + kOnAt + kFadeFrames, out.begin() + kOffAt,
                               in.begin() + kOnAt + kFadeFrames));
        EXPECT_NE(out[kOnAt + kFadeFrames - 2], in[kOnAt + kFadeFrames - 2]);
        EXPECT_TRUE(std::equal(out.begin() + kOffAt + kFadeFrames, out.end(),
                               effect.begin() + kOffAt + kFadeFrames));
        // Across each fade no step is larger than the two signals' own steps allow for.
        for (std::size_t at : {kOnAt, kOffAt}) {
            const std::size_t from = at - 1;
            const std::size_t to = at + kFadeFrames + 1;
            float apart = 0.0f;
            for (std::size_t f = from; f < to; ++f)
                apart = std::max(apart, std::fabs(effect[f] - in[f]));
            const float allowed =
                std::max(largestStep(effect, from, to), largestStep(in, from, to)) +
                2.0f * apart / float(kFadeFrames);
            EXPECT_LE(largestStep(out, from, to), allowed) << "at " << at;
            EXPECT_GT(apart, 0.1f) << "the test needs two signals that differ";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Effects, ClapBypass, ::testing::ValuesIn(clapEffects()),
                         [](const auto& info) { return std::string(info.param->name); });

}  // namespace
}  // namespace ondrel::testing
