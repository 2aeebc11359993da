#include "PluginsUnderTest.h"

#include <cmath>
#include <map>

namespace ondrel::test {
namespace {

// One ring length: the longest delay is one frame less.
constexpr int32_t kRingFrames = 88200;
constexpr float kEchoThreshold = 0.5f;

enum LiteParameter : int32_t {
    kLiteDelay = 3,
    kLiteFeedback,
    kLiteMix,
    kLiteFilter,
    kLiteLowCutoff,
    kLiteHighCutoff
};

enum StereoParameter : int32_t {
    kDelay1 = 3,
    kFeedback1,
    kVol1,
    kPan1,
    kWave1,
    kSpeed1,
    kDelay2,
    kFeedback2,
    kVol2,
    kPan2,
    kWave2,
    kSpeed2,
    kFilter,
    kLowCutoff,
    kHighCutoff
};

// 250 bpm in sevenths of a beat: delays of a few thousand frames.
const std::vector<Setting> kShortTime = {
    {kTempoParameter, 1.0f}, {kFineParameter, 0.3f}, {kMeasureParameter, 0.6f}};

// 250 bpm in sixteenths: one unit is 661 frames.
const std::vector<Setting> kShortestTime = {
    {kTempoParameter, 1.0f}, {kFineParameter, 0.0f}, {kMeasureParameter, 0.0f}};

std::vector<Setting> joined(std::vector<Setting> a, const std::vector<Setting>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

}  // namespace

EntryPoint PluginUnderTest::entry() const {
    // dlopen answers the same handle for every load; keep one entry point per file.
    static std::map<std::string, EntryPoint> loaded;
    auto found = loaded.find(path);
    if (found == loaded.end()) found = loaded.emplace(path, loadEntryPoint(path)).first;
    return found->second;
}

const std::vector<PluginUnderTest>& pluginsUnderTest() {
    static const std::vector<PluginUnderTest> plugins = {
        {"OndrelLite",
         ONDREL_LITE_PLUGIN,
         kLiteDelay,
         {{kLiteMix, 0.0f}, {kLiteFeedback, 0.0f}, {kLiteHighCutoff, 1.0f}, {kLiteLowCutoff, 0.0f}},
         joined(kShortTime, {{kLiteDelay, 0.1f},
                             {kLiteFeedback, 0.7f},
                             {kLiteMix, 0.3f},
                             {kLiteFilter, 0.8f},
                             {kLiteLowCutoff, 0.3f},
                             {kLiteHighCutoff, 0.6f}}),
         joined(kShortestTime, {{kLiteDelay, 0.0f}, {kLiteMix, 0.5f}}),
         {kLiteFeedback},
         kLiteFilter,
         kLiteLowCutoff,
         kLiteHighCutoff},
        {"Ondrel",
         ONDREL_PLUGIN,
         kDelay1,
         {{kFeedback1, 0.0f},
          {kFeedback2, 0.0f},
          {kVol1, 0.5f},
          {kPan1, 0.25f},
          {kVol2, 0.0f},
          {kHighCutoff, 1.0f},
          {kLowCutoff, 0.0f}},
         joined(kShortTime, {{kDelay1, 0.1f},
                             {kDelay2, 0.2f},
                             {kFeedback1, 0.7f},
                             {kFeedback2, 0.5f},
                             {kPan1, 0.75f},
                             {kWave1, 0.5f},
                             {kSpeed1, 0.0f},
                             {kPan2, 0.1f},
                             {kFilter, 0.8f},
                             {kLowCutoff, 0.3f},
                             {kHighCutoff, 0.6f}}),
         joined(kShortestTime, {{kDelay1, 0.0f},
                                {kDelay2, 0.0f},
                                {kPan1, 0.9f},
                                {kSpeed1, 0.0f},
                                {kPan2, 0.1f},
                                {kVol2, 0.5f}}),
         {kFeedback1, kFeedback2},
         kFilter,
         kLowCutoff,
         kHighCutoff},
    };
    return plugins;
}

void apply(HostedEffect& effect, const std::vector<Setting>& settings) {
    for (const Setting& setting : settings) effect.set(setting.index, setting.value);
}

int32_t measureDelay(HostedEffect& effect) {
    // The second ring length of silence leaves the line silent again.
    std::vector<float> impulse(2 * kRingFrames, 0.0f);
    impulse[0] = 1.0f;
    const std::vector<float> out = effect.render(impulse)[0];
    for (int32_t frame = 0; frame < kRingFrames; ++frame)
        if (std::fabs(out[frame]) > kEchoThreshold) return frame;
    return -1;
}

}  // namespace ondrel::test
