// Each CLAP build, loaded through the project's host, against the VST build of the same effect:
// settings made before activation (flush), as events at a block's first frame and at any frame
// inside a block, with blocks from one frame up. Every sample must be the same.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "ClapEffects.h"
#include "Signals.h"
#include "TapeDelay.h"
#include "TapeDelayCI.h"

namespace ondrel::testing {
namespace {

constexpr std::size_t kFrames = 120000;  // longer than the longest ring at 48 kHz

// A VST value for a parameter from frame on.
struct Change {
    std::size_t frame;
    int32_t index;
    float value;
};

struct RenderCase {
    const char* what;
    const ClapEffect& (*effect)();
    std::vector<Change> before;  // before activation
    std::vector<int32_t> blocks;
    std::vector<Change> changes;  // in frame order
    // The CLAP host is given every change before the first block, at its frame from there.
    bool allAhead = false;
};

void PrintTo(const RenderCase& c, std::ostream* os) { *os << c.what; }

// The VST build takes a change between two calls: the block is split at its frame.
Channels renderVst(const RenderCase& c) {
    auto plugin = loadVst(c.effect());
    for (const Change& change : c.before) plugin->setParameter(change.index, change.value);
    plugin->resume();
    const std::vector<float> input = noise(kFrames);
    Channels out(std::size_t(plugin->numOutputs()), std::vector<float>(kFrames));
    std::vector<float> in = input;
    std::size_t next = 0;
    std::size_t done = 0;
    for (std::size_t b = 0; done < kFrames; ++b) {
        const std::size_t end =
            std::min(kFrames, done + std::size_t(c.blocks[b % c.blocks.size()]));
        while (done < end) {
            while (next < c.changes.size() && c.changes[next].frame <= done) {
                plugin->setParameter(c.changes[next].index, c.changes[next].value);
                ++next;
            }
            const std::size_t pieceEnd =
                next < c.changes.size() ? std::min(end, c.changes[next].frame) : end;
            float* inputs[1] = {in.data() + done};
            float* outputs[2] = {};
            for (std::size_t ch = 0; ch < out.size(); ++ch) outputs[ch] = out[ch].data() + done;
            plugin->process(inputs, outputs, int32_t(pieceEnd - done));
            done = pieceEnd;
        }
    }
    plugin->suspend();
    return out;
}

// The CLAP build gets each change as an event at its frame within the block.
Channels renderClap(const RenderCase& c) {
    const ClapEffect& effect = c.effect();
    auto plugin = loadClap(effect);
    for (const Change& change : c.before)
        plugin->setPlainValue(change.index, effect.plain(change.index, change.value));
    plugin->resume();
    std::vector<float> in = noise(kFrames);
    Channels out(std::size_t(plugin->numOutputs()), std::vector<float>(kFrames));
    std::size_t next = c.allAhead ? c.changes.size() : 0;
    if (c.allAhead) {
        for (const Change& change : c.changes)
            plugin->setPlainValue(change.index, effect.plain(change.index, change.value),
                                  uint32_t(change.frame));
    }
    std::size_t done = 0;
    for (std::size_t b = 0; done < kFrames; ++b) {
        const std::size_t end =
            std::min(kFrames, done + std::size_t(c.blocks[b % c.blocks.size()]));
        for (; next < c.changes.size() && c.changes[next].frame < end; ++next) {
            const Change& change = c.changes[next];
            plugin->setPlainValue(change.index, effect.plain(change.index, change.value),
                                  uint32_t(change.frame - done));
        }
        float* inputs[1] = {in.data() + done};
        float* outputs[2] = {};
        for (std::size_t ch = 0; ch < out.size(); ++ch) outputs[ch] = out[ch].data() + done;
        plugin->process(inputs, outputs, int32_t(end - done));
        done = end;
    }
    plugin->suspend();
    return out;
}

class ClapMatchesVst : public ::testing::TestWithParam<RenderCase> {};

TEST_P(ClapMatchesVst, EverySampleIsTheSame) {
    const Channels vst = renderVst(GetParam());
    const Channels clap = renderClap(GetParam());
    ASSERT_EQ(clap.size(), vst.size());
    for (std::size_t ch = 0; ch < vst.size(); ++ch) {
        ASSERT_EQ(std::memcmp(clap[ch].data(), vst[ch].data(), kFrames * sizeof(float)), 0)
            << "channel " << ch << " first differs at frame "
            << std::mismatch(clap[ch].begin(), clap[ch].end(), vst[ch].begin()).first -
                   clap[ch].begin();
    }
}

using D = TapeDelay;
using L = TapeDelayCI;

// Short delays with feedback, both lines auto-panning, analog filters on: every path runs.
const std::vector<Change> kBusyOndrel = {
    {0, D::kTempo, 0.6f},     {0, D::kMeasure, 0.95f},  {0, D::kDelay1, 0.1f},
    {0, D::kFeedback1, 0.8f}, {0, D::kPan1, 0.9f},      {0, D::kWave1, 0.5f},
    {0, D::kSpeed1, 0.2f},    {0, D::kDelay2, 0.2f},    {0, D::kFeedback2, 0.7f},
    {0, D::kPan2, 0.6f},      {0, D::kWave2, 0.9f},     {0, D::kFilter, 0.8f},
    {0, D::kLowCutoff, 0.3f}, {0, D::kHighCutoff, 0.4f}};
const std::vector<Change> kBusyLite = {{0, L::kTempo, 0.7f},     {0, L::kMeasure, 0.9f},
                                       {0, L::kDelay, 0.15f},    {0, L::kFeedback, 0.85f},
                                       {0, L::kMix, 0.3f},       {0, L::kFilter, 0.3f},
                                       {0, L::kLowCutoff, 0.2f}, {0, L::kHighCutoff, 0.5f}};

// Changes inside blocks of 512: two at one frame, one at a block's last frame, stepped ones
// (tempo, counts, choices) and continuous ones.
const std::vector<Change> kOndrelMoves = {
    {777, D::kDelay1, 0.05f},      {777, D::kFeedback1, 0.9f}, {1023, D::kMeasure, 0.99f},
    {5001, D::kPan1, 0.2f},        {9000, D::kTempo, 0.1f},    {20011, D::kFilter, 0.3f},
    {20011, D::kHighCutoff, 0.2f}, {33333, D::kWave2, 0.3f},   {33334, D::kPan2, 0.99f},
    {60000, D::kVol2, 0.9f},       {70001, D::kFine, 0.5f},    {90000, D::kSpeed2, 0.7f}};
const std::vector<Change> kLiteMoves = {{777, L::kDelay, 0.05f},      {777, L::kFeedback, 0.9f},
                                        {1023, L::kMeasure, 0.99f},   {5001, L::kMix, 0.8f},
                                        {9000, L::kTempo, 0.1f},      {20011, L::kFilter, 0.7f},
                                        {20011, L::kLowCutoff, 0.6f}, {60000, L::kFine, 0.5f}};

std::vector<Change> atFrame(std::vector<Change> changes, std::size_t frame) {
    for (Change& change : changes) change.frame = frame;
    return changes;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ClapMatchesVst,
    ::testing::Values(
        RenderCase{"OndrelDefaults", ondrelClap, {}, {512}, {}},
        RenderCase{"LiteDefaults", liteClap, {}, {512}, {}},
        RenderCase{"OndrelSetBeforeActivation", ondrelClap, kBusyOndrel, {4096}, {}},
        RenderCase{"LiteSetBeforeActivation", liteClap, kBusyLite, {4096}, {}},
        RenderCase{"OndrelEventsAtTimeZero", ondrelClap, {}, {256}, kBusyOndrel},
        RenderCase{"LiteEventsAtTimeZero", liteClap, {}, {256}, kBusyLite},
        RenderCase{"OndrelEventsAtALaterBlockStart",
                   ondrelClap,
                   {},
                   {64, 1000, 3},
                   atFrame(kBusyOndrel, 1067)},
        RenderCase{
            "LiteEventsAtALaterBlockStart", liteClap, {}, {64, 1000, 3}, atFrame(kBusyLite, 1067)},
        RenderCase{"OndrelSampleAccurateEvents", ondrelClap, kBusyOndrel, {512}, kOndrelMoves},
        RenderCase{"LiteSampleAccurateEvents", liteClap, kBusyLite, {512}, kLiteMoves},
        RenderCase{"OndrelSampleAccurateEventsOddBlocks",
                   ondrelClap,
                   kBusyOndrel,
                   {1, 7, 4096, 333},
                   kOndrelMoves},
        RenderCase{"LiteSampleAccurateEventsOddBlocks",
                   liteClap,
                   kBusyLite,
                   {1, 7, 4096, 333},
                   kLiteMoves},
        RenderCase{
            "OndrelEventsForLaterBlocksWait", ondrelClap, kBusyOndrel, {512}, kOndrelMoves, true}),
    [](const auto& info) { return std::string(info.param.what); });

}  // namespace
}  // namespace ondrel::testing
