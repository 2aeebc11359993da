// The bypass crossfade: untouched output while off, no click on the way in or out, exactly the
// input once the fade is done, and the same result however the block is cut.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "BypassFade.h"

namespace ondrel {
namespace {

constexpr double kRate = 44100.0;
constexpr int32_t kFadeFrames = 441;
constexpr int32_t kMaxFrames = 256;
constexpr double kPi = 3.14159265358979323846;

std::vector<float> sine(std::size_t frames, double hz, float amplitude, double phase) {
    std::vector<float> out(frames);
    for (std::size_t i = 0; i < frames; ++i)
        out[i] = amplitude * float(std::sin(phase + 2.0 * kPi * hz * double(i) / kRate));
    return out;
}

float largestStep(const std::vector<float>& x, std::size_t from, std::size_t to) {
    float step = 0.0f;
    for (std::size_t i = std::max<std::size_t>(from, 1); i < to; ++i)
        step = std::max(step, std::fabs(x[i] - x[i - 1]));
    return step;
}

// Runs a stereo "effect" whose outputs are wet (left) and -wet (right) through the fade, the
// bypass switched at the frames in switches, in pieces of at most piece frames. The input's
// buffer is also the left output's, as a host may share them, so keepInput must come first.
struct Faded {
    std::vector<float> left, right;
};

Faded run(const std::vector<float>& dry, const std::vector<float>& wet,
          const std::vector<std::size_t>& switches, int32_t piece) {
    BypassFade fade;
    fade.prepare(kRate, std::make_unique<float[]>(kMaxFrames), kMaxFrames);
    Faded out{dry, std::vector<float>(dry.size())};
    std::size_t next = 0;
    for (std::size_t at = 0; at < dry.size();) {
        while (next < switches.size() && switches[next] == at) {
            fade.setBypassed(!fade.isBypassed());
            ++next;
        }
        std::size_t end = std::min(dry.size(), at + std::size_t(piece));
        if (next < switches.size()) end = std::min(end, switches[next]);
        const int32_t frames = int32_t(end - at);
        fade.keepInput(out.left.data() + at, frames);
        for (std::size_t i = at; i < end; ++i) {
            out.left[i] = wet[i];
            out.right[i] = -wet[i];
        }
        float* outputs[] = {out.left.data() + at, out.right.data() + at};
        fade.mix(outputs, 2, frames);
        at = end;
    }
    return out;
}

const std::vector<float> kDry = sine(8000, 500.0, 0.5f, 0.3);
const std::vector<float> kWet = sine(8000, 300.0, 0.4f, 2.0);

TEST(BypassFade, LeavesTheEffectsOutputAloneUntilSwitched) {
    const Faded out = run(kDry, kWet, {}, 100);
    EXPECT_EQ(out.left, kWet);
}

TEST(BypassFade, ReachesTheInputOnEveryOutputAndComesBack) {
    const std::size_t on = 1000, off = 4000;
    const Faded out = run(kDry, kWet, {on, off}, 128);
    for (std::size_t i = 0; i < kDry.size(); ++i) {
        SCOPED_TRACE(i);
        if (i < on || i >= off + kFadeFrames) {
            ASSERT_EQ(out.left[i], kWet[i]);
            ASSERT_EQ(out.right[i], -kWet[i]);
        } else if (i >= on + kFadeFrames - 1 && i < off) {
            ASSERT_EQ(out.left[i], kDry[i]);
            ASSERT_EQ(out.right[i], kDry[i]);
        }
    }
}

TEST(BypassFade, StepsNoLargerThanTheSignalsOwn) {
    const std::size_t on = 1000, off = 4000;
    const Faded out = run(kDry, kWet, {on, off}, 64);
    std::vector<float> negated(kWet.size());
    std::transform(kWet.begin(), kWet.end(), negated.begin(), [](float x) { return -x; });
    // The fade itself adds at most the gap between the two signals over its length per frame.
    const float allowance = 1.0f / float(kFadeFrames);
    for (std::size_t start : {on, off}) {
        const std::size_t end = start + kFadeFrames + 1;
        const float own = std::max(largestStep(kDry, start, end), largestStep(kWet, start, end));
        EXPECT_LE(largestStep(out.left, start, end), own + allowance) << start;
        EXPECT_LE(largestStep(out.right, start, end),
                  std::max(own, largestStep(negated, start, end)) + allowance)
            << start;
    }
}

TEST(BypassFade, GivesTheSameOutputHoweverTheBlockIsCut) {
    const std::vector<std::size_t> switches = {700, 900, 1000, 2500};
    const Faded whole = run(kDry, kWet, switches, kMaxFrames);
    for (int32_t piece : {1, 17, 100}) {
        const Faded cut = run(kDry, kWet, switches, piece);
        EXPECT_EQ(cut.left, whole.left) << piece;
        EXPECT_EQ(cut.right, whole.right) << piece;
    }
}

TEST(BypassFade, SettleJumpsToTheBypassedInput) {
    BypassFade fade;
    fade.prepare(kRate, std::make_unique<float[]>(4), 4);
    fade.setBypassed(true);
    fade.settle();
    const float in[] = {0.1f, 0.2f, 0.3f, 0.4f};
    float left[] = {9, 9, 9, 9}, right[] = {9, 9, 9, 9};
    float* outputs[] = {left, right};
    fade.keepInput(nullptr, 4);
    fade.mix(outputs, 2, 4);
    EXPECT_EQ(std::vector<float>(left, left + 4), std::vector<float>(4, 0.0f));
    fade.keepInput(in, 4);
    fade.mix(outputs, 2, 4);
    EXPECT_EQ(std::vector<float>(right, right + 4), std::vector<float>(in, in + 4));
}

}  // namespace
}  // namespace ondrel
