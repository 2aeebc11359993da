// Frame counts at the edges: none or a negative count processes nothing and changes nothing;
// a block longer than the ring gives what short blocks give.
#include <gtest/gtest.h>

#include <cstring>
#include <limits>

#include "PluginsUnderTest.h"

namespace ondrel::test {
namespace {

constexpr int32_t kRingFrames = 88200;

// Needs at least one frame. The second impulse differs in sign and size, so its echoes cannot pass
// for the first one's. At 268921 frames it lands at 134460, after a ring of 88200 has already
// wrapped once.
std::vector<float> twoImpulses(std::size_t frames) {
    std::vector<float> input(frames, 0.0f);
    input[0] = 1.0f;
    input[frames / 2] = -0.75f;
    return input;
}

// A failed size check returns from this function only, before the loop can index a missing
// channel; the calling test goes on.
void expectSame(const HostedEffect::Channels& heard, const HostedEffect::Channels& expected) {
    ASSERT_EQ(heard.size(), expected.size());
    for (std::size_t channel = 0; channel < heard.size(); ++channel)
        EXPECT_EQ(0, std::memcmp(heard[channel].data(), expected[channel].data(),
                                 heard[channel].size() * sizeof(float)))
            << "output " << channel;
}

class BlockLengthTest : public testing::TestWithParam<PluginUnderTest> {};

TEST_P(BlockLengthTest, NoFramesOrNegativeCountChangesNothing) {
    const int32_t counts[] = {0, -1, -kRingFrames, std::numeric_limits<int32_t>::min()};
    const std::vector<float> input = twoImpulses(20000);
    for (bool replacing : {false, true}) {
        for (int32_t count : counts) {
            SCOPED_TRACE(testing::Message() << "frames " << count << ", replacing " << replacing);
            HostedEffect untouched(GetParam().entry());
            HostedEffect effect(GetParam().entry());
            apply(untouched, GetParam().busySettings);
            apply(effect, GetParam().busySettings);
            const auto before = untouched.render(input);
            // Both effects hear the same input first, so the odd call meets one that already has a
            // history to disturb.
            effect.render(input);

            float in[4] = {1.0f, 1.0f, 1.0f, 1.0f};
            // Each output has its own fill, neither 0 nor the input's 1, so added, overwritten and
            // cleared samples all show.
            float left[4] = {2.0f, 2.0f, 2.0f, 2.0f};
            float right[4] = {3.0f, 3.0f, 3.0f, 3.0f};
            float* inputs[] = {in};
            float* outputs[] = {left, right};
            // The count goes in through the raw record because render takes its length from a
            // vector, whose size cannot be negative.
            vst::AEffect* record = effect.record();
            (replacing ? record->processReplacing : record->process)(record, inputs, outputs,
                                                                     count);
            for (int i = 0; i < 4; ++i) {
                EXPECT_EQ(left[i], 2.0f);
                EXPECT_EQ(right[i], 3.0f);
            }
            // Had the call moved a position or altered a delay line or filter, this second render
            // would differ from the twin's.
            expectSame(effect.render(input), untouched.render(input));
        }
    }
}

TEST_P(BlockLengthTest, BlockLongerThanTheRingMatchesShortBlocks) {
    // 268921 frames: more than three times round the ring, and 268 blocks of 1000 with 921 left
    // over, so neither length divides it.
    const std::vector<float> input = twoImpulses(3 * kRingFrames + 4321);
    const std::vector<Setting> longest = {
        {kTempoParameter, 0.0f}, {kMeasureParameter, 1.0f}, {GetParam().delayParameter, 1.0f}};
    const struct {
        const char* name;
        std::vector<Setting> settings;
    } states[] = {
        {"default program", {}}, {"busy", GetParam().busySettings}, {"longest delay", longest}};
    for (const auto& state : states) {
        for (bool replacing : {false, true}) {
            SCOPED_TRACE(testing::Message() << state.name << ", replacing " << replacing);
            HostedEffect whole(GetParam().entry());
            HostedEffect blocks(GetParam().entry());
            apply(whole, state.settings);
            apply(blocks, state.settings);
            expectSame(whole.render(input, replacing),
                       blocks.renderInBlocks(input, 1000, replacing));
        }
    }
}

ONDREL_FOR_EACH_PLUGIN(BlockLengthTest);

}  // namespace
}  // namespace ondrel::test
