// An LV2 run is the host's audio callback: it must not allocate, even when every control
// changes on every run and some carry values no control should hold.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "AllocationCounter.h"
#include "EffectsUnderTest.h"
#include "Lv2Instance.h"
#include "Signals.h"

namespace ondrel::testing {
namespace {

class Lv2RealTime : public ::testing::TestWithParam<EffectUnderTest> {};

TEST_P(Lv2RealTime, RunsWithChangingControlsAllocateNothing) {
    const EffectUnderTest& effect = GetParam();
    Lv2Instance lv2(effect.binary, effect.bundle(), effect.uri, 44100.0, 1, effect.numOutputs,
                    effect.numControls());
    for (int i = 0; i < effect.numControls(); ++i) lv2.control(i) = effect.defaults[i];
    std::vector<float> buffer = noise(4096);
    std::vector<float> second(buffer.size());
    float* in[] = {buffer.data()};
    float* out[] = {buffer.data(), second.data()};
    lv2.activate();
    const float odd[] = {NAN, -INFINITY, INFINITY, -3.0f, 1e9f, 0.5f, 7.25f};

    // A tempo from the host's transport now and then, Host Tempo (the last control) on and off.
    const double tempi[] = {90.0, 140.5, 20.0, 400.0, 97.5};
    lv2.sendTempo(120.0);
    lv2.run(in, out, 64);

    test::allocations::startCounting();
    for (int k = 0; k < 200; ++k) {
        for (int i = 0; i < effect.numControls(); ++i)
            lv2.control(i) = k % 2 ? odd[(k + i) % std::size(odd)] : effect.defaults[i] + k % 5;
        lv2.control(effect.numControls() - 1) = float(k / 3 % 2);
        if (k % 3 == 0) lv2.sendTempo(tempi[k / 3 % std::size(tempi)]);
        lv2.run(in, out, uint32_t(1 + k * 19 % 4096));
    }
    const test::allocations::Counts counts = test::allocations::stopCounting();
    EXPECT_EQ(counts.allocations, 0u);
}

INSTANTIATE_TEST_SUITE_P(Bundles, Lv2RealTime, ::testing::ValuesIn(effectsUnderTest()),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace ondrel::testing
