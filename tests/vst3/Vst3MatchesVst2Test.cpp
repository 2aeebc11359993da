// The VST 3 bundles sound as the VST 2 plug-ins, bit for bit: at several settings and block
// splits, with changes before a block, and with changes inside a block at the frames of the
// points, which the VST 2 build gets by splitting the block there.
#include <map>

#include "Vst3Session.h"

namespace ondrel::testing {
namespace {

constexpr float kRate = 44100.0f;
constexpr std::size_t kFrames = 30000;

class Vst3MatchesVst2 : public ::testing::TestWithParam<EffectUnderTest> {};

TEST_P(Vst3MatchesVst2, AtEverySettingAndBlockSplit) {
    const EffectUnderTest& e = GetParam();
    const std::vector<float> input = testInput(kFrames);
    const std::vector<std::vector<int32_t>> splits = {{4096}, {64}, {1, 17, 500, 3, 1000}};
    for (float rate : {kRate, 48000.0f}) {
        for (std::size_t s = 0; s < e.settings.size(); ++s) {
            for (const auto& split : splits) {
                const int32_t maxBlock = *std::max_element(split.begin(), split.end());
                auto vst2 = openPlugin(e.vst2, rate, maxBlock, e.settings[s]);
                auto vst3 = openVst3(e, rate, maxBlock, e.settings[s]);
                EXPECT_EQ(firstDifference(render(*vst3, input, split), render(*vst2, input, split)),
                          -1)
                    << "setting " << s << ", rate " << rate << ", first block " << split[0];
            }
        }
    }
    EXPECT_EQ(input, testInput(kFrames)) << "an input buffer was written";
}

// Changes before some blocks: the VST 3 host sends them as points at offset 0.
TEST_P(Vst3MatchesVst2, ChangesAtOffsetZeroAsSetParameterBeforeTheBlock) {
    const EffectUnderTest& e = GetParam();
    const std::vector<float> input = testInput(kFrames);
    const std::map<std::size_t, std::vector<Setting>> changes = {
        {2048, e.settings[1]},
        {4096, {{e.feedback, 0.95f}, {0, 0.2f}}},
        {8192, e.settings[2]},
        {8448, {{e.feedback, 0.0f}}},
    };
    const auto changing = [&](host::Plugin& plugin, bool vst3) {
        return [&, vst3](std::size_t start, std::size_t) {
            const auto at = changes.find(start);
            if (at == changes.end()) return;
            for (const Setting& s : at->second)
                plugin.setParameter(s.index, vst3 ? vst3Value(e, s) : s.value);
        };
    };
    auto vst2 = openPlugin(e.vst2, kRate, 256);
    auto vst3 = openVst3(e, kRate, 256);
    EXPECT_EQ(firstDifference(render(*vst3, input, {256}, changing(*vst3, true)),
                              render(*vst2, input, {256}, changing(*vst2, false))),
              -1);
}

struct Point {
    std::size_t frame;
    Setting setting;
};

// Points inside blocks of 4096: at a block's first and last frame, two parameters at one frame,
// one parameter at two frames of a block.
TEST_P(Vst3MatchesVst2, PointsInsideABlockAsTheVst2BuildSplitThere) {
    const EffectUnderTest& e = GetParam();
    constexpr int32_t kBlock = 4096;
    const std::vector<float> input = testInput(3 * kBlock);
    const std::vector<Point> points = {
        {0, {e.feedback, 0.9f}},
        {100, {e.settings[2][0].index, e.settings[2][0].value}},
        {1000, {e.feedback, 0.3f}},
        {1000, {0, 0.8f}},
        {1001, {e.otherFeedback, 0.99f}},
        {3000, {e.feedback, 0.7f}},
        {4095, {e.settings[1][1].index, e.settings[1][1].value}},
        {4096, {e.settings[1][2].index, e.settings[1][2].value}},
        {9000, {0, 0.1f}},
        {9001, {e.feedback, 1.0f}},
    };

    auto vst3 = openVst3(e, kRate, kBlock);
    const Channels got = render(*vst3, input, {kBlock}, [&](std::size_t start, std::size_t n) {
        for (const Point& p : points) {
            if (p.frame >= start && p.frame < start + n) {
                ASSERT_TRUE(vst3->setParameterAt(p.setting.index, int32_t(p.frame - start),
                                                 vst3Value(e, p.setting)));
            }
        }
    });

    // The VST 2 build in pieces that end at every point's frame.
    std::vector<std::size_t> cuts;
    for (const Point& p : points) cuts.push_back(p.frame);
    for (std::size_t b = kBlock; b < input.size(); b += kBlock) cuts.push_back(b);
    cuts.push_back(input.size());
    std::sort(cuts.begin(), cuts.end());
    cuts.erase(std::unique(cuts.begin(), cuts.end()), cuts.end());
    std::vector<int32_t> split;
    std::size_t from = 0;
    for (std::size_t cut : cuts) {
        if (cut > from) split.push_back(int32_t(cut - from));
        from = cut;
    }
    auto vst2 = openPlugin(e.vst2, kRate, kBlock);
    std::size_t piece = 0;
    const Channels expected = render(*vst2, input, split, [&](std::size_t start, std::size_t) {
        for (const Point& p : points)
            if (p.frame == start) vst2->setParameter(p.setting.index, p.setting.value);
        ++piece;
    });
    EXPECT_EQ(piece, split.size());
    EXPECT_EQ(firstDifference(got, expected), -1);
}

// A call of no frames delivers the changes alone.
TEST_P(Vst3MatchesVst2, AFlushStoresTheChangesForTheNextBlock) {
    const EffectUnderTest& e = GetParam();
    const std::vector<float> input = testInput(kFrames);
    auto vst3 = openVst3(e, kRate, 512);
    for (const Setting& s : e.settings[2]) vst3->setParameter(s.index, vst3Value(e, s));
    vst3->process(nullptr, nullptr, 0);
    auto vst2 = openPlugin(e.vst2, kRate, 512, e.settings[2]);
    EXPECT_EQ(firstDifference(render(*vst3, input, {512}), render(*vst2, input, {512})), -1);
}

INSTANTIATE_TEST_SUITE_P(Effects, Vst3MatchesVst2, ::testing::ValuesIn(effectsUnderTest()),
                         effectName);

}  // namespace
}  // namespace ondrel::testing
