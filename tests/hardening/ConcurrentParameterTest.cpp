// Hosts set parameters from more than one thread: automation on the audio thread while the
// user moves a control in the interface. When two such calls on parameters that feed the same
// derived values (gains, delay lengths and LFO cycles, an LFO table, filter coefficients, mix
// gains) overlap, the effect must end as if the final values had been set one after another.
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <map>
#include <thread>
#include <utility>
#include <vector>

#include "HostCallback.h"
#include "LinkedEffects.h"
#include "TestHost.h"

namespace ondrel::test {
namespace {

constexpr int kTrials = 200;
constexpr int32_t kRenderFrames = 6000;

struct Setting {
    int32_t index;
    float value;
};

// One parameter a thread sets, to the first value in even trials and the second in odd ones.
struct Racer {
    int32_t index;
    float values[2];
};

struct RaceCase {
    const char* name;
    AEffect* (*create)(audioMasterCallback);
    Racer first;
    Racer second;
};

void PrintTo(const RaceCase& race, std::ostream* out) { *out << race.name; }

using D = TapeDelay;
using L = TapeDelayCI;

// Lines a unit or two long at 250 bpm in sixteenths, so that a render of a few thousand frames
// hears every derived value: line 1 auto-panned with a short cycle, filters in the loop.
const std::vector<Setting> kStereoBase = {
    {D::kTempo, 1.0f},     {D::kFine, 0.0f},      {D::kMeasure, 0.0f},   {D::kDelay1, 0.0f},
    {D::kDelay2, 0.04f},   {D::kFeedback1, 0.5f}, {D::kFeedback2, 0.6f}, {D::kPan1, 0.9f},
    {D::kSpeed1, 0.0f},    {D::kSpeed2, 0.0f},    {D::kPan2, 0.1f},      {D::kFilter, 0.8f},
    {D::kLowCutoff, 0.3f}, {D::kHighCutoff, 0.6f}};
const std::vector<Setting> kLiteBase = {
    {L::kTempo, 1.0f},  {L::kFine, 0.0f},      {L::kMeasure, 0.0f},
    {L::kDelay, 0.0f},  {L::kFeedback, 0.5f},  {L::kMix, 0.3f},
    {L::kFilter, 0.8f}, {L::kLowCutoff, 0.3f}, {L::kHighCutoff, 0.6f}};

constexpr auto kStereo = createEffect<vst::Vst2Effect<TapeDelay>>;
constexpr auto kLite = createEffect<vst::Vst2Effect<TapeDelayCI>>;

// Each pair of values changes what its group derives, alone and together.
const RaceCase kRaces[] = {
    {"Ondrel_gains_line1", kStereo, {D::kPan1, {0.1f, 0.4f}}, {D::kVol1, {0.3f, 0.7f}}},
    {"Ondrel_gains_line2", kStereo, {D::kPan2, {0.05f, 0.35f}}, {D::kVol2, {0.6f, 0.2f}}},
    {"Ondrel_delays_tempo_delay", kStereo, {D::kTempo, {0.9f, 0.95f}}, {D::kDelay1, {0.05f, 0.1f}}},
    {"Ondrel_delays_measure_speed",
     kStereo,
     {D::kMeasure, {0.05f, 0.1f}},
     {D::kSpeed1, {0.02f, 0.05f}}},
    {"Ondrel_delays_fine_delay", kStereo, {D::kFine, {0.3f, 0.9f}}, {D::kDelay2, {0.0f, 0.1f}}},
    {"Ondrel_lfo_line1", kStereo, {D::kWave1, {0.1f, 0.5f}}, {D::kPan1, {0.7f, 0.95f}}},
    {"Ondrel_lfo_line2", kStereo, {D::kPan2, {0.6f, 0.85f}}, {D::kWave2, {0.3f, 0.9f}}},
    {"Ondrel_filters_placement_highcut",
     kStereo,
     {D::kFilter, {0.3f, 0.9f}},
     {D::kHighCutoff, {0.4f, 0.55f}}},
    {"Ondrel_filters_placement_lowcut",
     kStereo,
     {D::kLowCutoff, {0.2f, 0.45f}},
     {D::kFilter, {0.1f, 0.7f}}},
    {"Ondrel_feedback_both_threads",
     kStereo,
     {D::kFeedback1, {0.2f, 0.9f}},
     {D::kFeedback1, {0.8f, 0.1f}}},
    {"OndrelLite_delay_tempo_delay", kLite, {L::kTempo, {0.9f, 0.95f}}, {L::kDelay, {0.05f, 0.1f}}},
    {"OndrelLite_delay_measure_fine",
     kLite,
     {L::kMeasure, {0.05f, 0.1f}},
     {L::kFine, {0.3f, 0.9f}}},
    {"OndrelLite_mix_both_threads", kLite, {L::kMix, {0.2f, 0.8f}}, {L::kMix, {0.9f, 0.1f}}},
    {"OndrelLite_filters_placement_highcut",
     kLite,
     {L::kFilter, {0.3f, 0.9f}},
     {L::kHighCutoff, {0.4f, 0.55f}}},
    {"OndrelLite_filters_placement_lowcut",
     kLite,
     {L::kLowCutoff, {0.2f, 0.45f}},
     {L::kFilter, {0.1f, 0.7f}}},
    {"OndrelLite_feedback_both_threads",
     kLite,
     {L::kFeedback, {0.2f, 0.9f}},
     {L::kFeedback, {0.8f, 0.1f}}},
};

const std::vector<Setting>& baseFor(const RaceCase& race) {
    return race.create == kStereo ? kStereoBase : kLiteBase;
}

void apply(HostedEffect& effect, const std::vector<Setting>& settings) {
    for (const Setting& setting : settings) effect.set(setting.index, setting.value);
}

// The same noise every time, so that renders compare bit for bit.
HostedEffect::Channels renderNoise(HostedEffect& effect) {
    std::vector<float> input(kRenderFrames);
    uint32_t state = 777;
    for (float& sample : input) {
        state = state * 1664525u + 1013904223u;
        sample = 0.5f * (float(int32_t(state)) / 2147483648.0f);
    }
    return effect.render(input);
}

bool sameBits(const HostedEffect::Channels& a, const HostedEffect::Channels& b) {
    for (std::size_t c = 0; c < a.size(); ++c)
        if (std::memcmp(a[c].data(), b[c].data(), a[c].size() * sizeof(float)) != 0) return false;
    return true;
}

// Both threads wait until the other is ready too, then make their call at once.
void race(HostedEffect& effect, Setting first, Setting second) {
    std::atomic<int> ready{0};
    const auto racer = [&](Setting setting) {
        ready.fetch_add(1);
        while (ready.load() < 2) {
        }
        effect.set(setting.index, setting.value);
    };
    std::thread a(racer, first);
    std::thread b(racer, second);
    a.join();
    b.join();
}

class ConcurrentParameterTest : public testing::TestWithParam<RaceCase> {};

TEST_P(ConcurrentParameterTest, OverlappingChangesEndAsTheFinalValuesGive) {
    const RaceCase& c = GetParam();
    const EntryPoint entry = c.create;
    // What a fresh effect renders with the final values set one after the other, by values.
    std::map<std::pair<float, float>, HostedEffect::Channels> expected;
    int stale = 0;
    for (int trial = 0; trial < kTrials; ++trial) {
        const Setting first{c.first.index, c.first.values[trial % 2]};
        const Setting second{c.second.index, c.second.values[(trial / 2) % 2]};
        HostedEffect effect(entry);
        apply(effect, baseFor(c));
        race(effect, first, second);
        const std::pair<float, float> final{effect.get(first.index), effect.get(second.index)};
        auto found = expected.find(final);
        if (found == expected.end()) {
            HostedEffect fresh(entry);
            apply(fresh, baseFor(c));
            fresh.set(first.index, final.first);
            fresh.set(second.index, final.second);
            found = expected.emplace(final, renderNoise(fresh)).first;
        }
        if (!sameBits(renderNoise(effect), found->second)) ++stale;
    }
    EXPECT_EQ(stale, 0) << stale << " of " << kTrials << " trials left a stale derived value";
}

INSTANTIATE_TEST_SUITE_P(Groups, ConcurrentParameterTest, testing::ValuesIn(kRaces),
                         [](const testing::TestParamInfo<RaceCase>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
}  // namespace ondrel::test
