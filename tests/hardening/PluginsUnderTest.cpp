/*
 * Holds the table of the two plug-ins and the helpers that drive them through a HostedEffect. A
 * test picks a row, creates an effect from its entry point and applies one of the row's setting
 * lists. With echoSettings in force it can then call measureDelay, which times the first echo of
 * an impulse. Entry points are loaded on first use and shared for the rest of the run.
 */
#include "PluginsUnderTest.h"

#include <cmath>
#include <map>

#include "TapeDelay.h"
#include "TapeDelayCI.h"

namespace ondrel::test {
namespace {

// One ring length: the longest delay is one frame less.
constexpr int32_t kRingFrames = 88200;
// Half the impulse of 1.0 that measureDelay sends, so an echo at unity clears it.
constexpr float kEchoThreshold = 0.5f;

// The effects' own parameter indices.
using Stereo = TapeDelay;
using Lite = TapeDelayCI;

// 250 bpm in sevenths of a beat: delays of a few thousand frames.
const std::vector<Setting> kShortTime = {
    {kTempoParameter, 1.0f}, {kFineParameter, 0.3f}, {kMeasureParameter, 0.6f}};

// 250 bpm in sixteenths: one unit is 661 frames.
const std::vector<Setting> kShortestTime = {
    {kTempoParameter, 1.0f}, {kFineParameter, 0.0f}, {kMeasureParameter, 0.0f}};

// Takes a by value, so the shared time settings stay as they are. The entries of b come last and
// win where both lists name the same index.
std::vector<Setting> joined(std::vector<Setting> a, const std::vector<Setting>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

}  // namespace

EntryPoint PluginUnderTest::entry() const {
    // dlopen answers the same handle for every load; keep one entry point per file.
    static std::map<std::string, EntryPoint> loaded;
    auto found = loaded.find(path);
    // The load runs before anything is stored, so if it throws, the next call tries again.
    if (found == loaded.end()) found = loaded.emplace(path, loadEntryPoint(path)).first;
    return found->second;
}

// The rows are filled in by position and must keep the field order of PluginUnderTest. The last
// three fields are all int32_t, so swapped indices there would still compile.
const std::vector<PluginUnderTest>& pluginsUnderTest() {
    static const std::vector<PluginUnderTest> plugins = {
        {"OndrelLite",
         ONDREL_LITE_PLUGIN,
         Lite::kDelay,
         {{Lite::kMix, 0.0f},
          {Lite::kFeedback, 0.0f},
          {Lite::kHighCutoff, 1.0f},
          {Lite::kLowCutoff, 0.0f}},
         joined(kShortTime, {{Lite::kDelay, 0.1f},
                             {Lite::kFeedback, 0.7f},
                             {Lite::kMix, 0.3f},
                             {Lite::kFilter, 0.8f},
                             {Lite::kLowCutoff, 0.3f},
                             {Lite::kHighCutoff, 0.6f}}),
         joined(kShortestTime, {{Lite::kDelay, 0.0f}, {Lite::kMix, 0.5f}}),
         {Lite::kFeedback},
         Lite::kFilter,
         Lite::kLowCutoff,
         Lite::kHighCutoff},
        {"Ondrel",
         ONDREL_PLUGIN,
         Stereo::kDelay1,
         {{Stereo::kFeedback1, 0.0f},
          {Stereo::kFeedback2, 0.0f},
          {Stereo::kVol1, 0.5f},
          {Stereo::kPan1, 0.25f},
          {Stereo::kVol2, 0.0f},
          {Stereo::kHighCutoff, 1.0f},
          {Stereo::kLowCutoff, 0.0f}},
         joined(kShortTime, {{Stereo::kDelay1, 0.1f},
                             {Stereo::kDelay2, 0.2f},
                             {Stereo::kFeedback1, 0.7f},
                             {Stereo::kFeedback2, 0.5f},
                             {Stereo::kPan1, 0.75f},
                             {Stereo::kWave1, 0.5f},
                             {Stereo::kSpeed1, 0.0f},
                             {Stereo::kPan2, 0.1f},
                             {Stereo::kFilter, 0.8f},
                             {Stereo::kLowCutoff, 0.3f},
                             {Stereo::kHighCutoff, 0.6f}}),
         joined(kShortestTime, {{Stereo::kDelay1, 0.0f},
                                {Stereo::kDelay2, 0.0f},
                                {Stereo::kPan1, 0.9f},
                                {Stereo::kSpeed1, 0.0f},
                                {Stereo::kPan2, 0.1f},
                                {Stereo::kVol2, 0.5f}}),
         {Stereo::kFeedback1, Stereo::kFeedback2},
         Stereo::kFilter,
         Stereo::kLowCutoff,
         Stereo::kHighCutoff},
    };
    return plugins;
}

// Parameters the list does not name keep their values, so lists can be stacked: echoSettings
// first, then other times.
void apply(HostedEffect& effect, const std::vector<Setting>& settings) {
    for (const Setting& setting : settings) effect.set(setting.index, setting.value);
}

int32_t measureDelay(HostedEffect& effect) {
    // The second ring length of silence leaves the line silent again.
    std::vector<float> impulse(2 * kRingFrames, 0.0f);
    // With the impulse at frame 0, the frame where the echo is found is itself the delay: 3/4 of a
    // beat at 120 bpm and 48 kHz comes back at 18000.
    impulse[0] = 1.0f;
    // Renders the whole buffer before searching, so the silence after the echo goes through the
    // line even when the echo comes early.
    const std::vector<float> out = effect.render(impulse)[0];
    // The last frame searched is 88199, the longest delay the ring allows.
    for (int32_t frame = 0; frame < kRingFrames; ++frame)
        if (std::fabs(out[frame]) > kEchoThreshold) return frame;
    return -1;
}

}  // namespace ondrel::test
