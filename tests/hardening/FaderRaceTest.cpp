// A host's interface thread moves a control while the audio thread processes: the output must
// stay within what the same changes give when each lands between two blocks. A change that
// reached the engine half made (a new filter coefficient beside an old one) once gave bursts
// some 70 dB above the input.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <string>
#include <thread>
#include <vector>

#include "LinkedEffects.h"
#include "TestHost.h"

namespace ondrel::test {
namespace {

constexpr float kDc = 0.5f;
constexpr int32_t kBlockFrames = 64;
constexpr int kBlocks = 3000;
// Serialised changes land at block starts; the racing thread's land there too, in another
// pattern, so the peaks differ a little. A half-made change is tens of dB louder.
constexpr double kTolerance = 2.0;

using D = TapeDelay;
using L = TapeDelayCI;

struct Setting {
    int32_t index;
    float value;
};

struct FaderCase {
    std::string name;
    EntryPoint create;
    std::vector<Setting> base;
    int32_t fader;
    float ends[2];
};

void PrintTo(const FaderCase& c, std::ostream* out) { *out << c.name; }

// Short lines, feedback, four filter sections in the given placement, both filters on.
std::vector<Setting> stereoBase(float filter) {
    return {{D::kTempo, 1.0f},     {D::kMeasure, 0.0f},   {D::kDelay1, 0.0f},
            {D::kDelay2, 0.04f},   {D::kFeedback1, 0.5f}, {D::kFeedback2, 0.6f},
            {D::kPan1, 0.1f},      {D::kPan2, 0.4f},      {D::kFilter, filter},
            {D::kLowCutoff, 0.3f}, {D::kHighCutoff, 0.6f}};
}

std::vector<Setting> liteBase(float filter) {
    return {{L::kTempo, 1.0f}, {L::kMeasure, 0.0f},  {L::kDelay, 0.0f},     {L::kFeedback, 0.5f},
            {L::kMix, 0.3f},   {L::kFilter, filter}, {L::kLowCutoff, 0.3f}, {L::kHighCutoff, 0.6f}};
}

constexpr float kDigitalFourStages = 0.45f;
constexpr float kAnalogFourStages = 1.0f;

std::vector<FaderCase> faderCases() {
    struct Fader {
        const char* name;
        int32_t index;
        float ends[2];
    };
    const Fader stereo[] = {{"HighCutoff", D::kHighCutoff, {0.05f, 0.95f}},
                            {"LowCutoff", D::kLowCutoff, {0.05f, 0.95f}},
                            {"Filter", D::kFilter, {0.0f, 1.0f}},
                            {"Pan", D::kPan1, {0.0f, 1.0f}},
                            {"Vol", D::kVol1, {0.0f, 1.0f}},
                            {"Delay", D::kDelay1, {0.0f, 1.0f}}};
    const Fader lite[] = {{"HighCutoff", L::kHighCutoff, {0.05f, 0.95f}},
                          {"LowCutoff", L::kLowCutoff, {0.05f, 0.95f}},
                          {"Filter", L::kFilter, {0.0f, 1.0f}},
                          {"Mix", L::kMix, {0.0f, 1.0f}},
                          {"Delay", L::kDelay, {0.0f, 1.0f}}};
    std::vector<FaderCase> cases;
    for (const auto& [placement, filter] :
         {std::pair{"Digital", kDigitalFourStages}, std::pair{"Analog", kAnalogFourStages}}) {
        for (const Fader& f : stereo)
            cases.push_back({std::string("Ondrel_") + placement + "_" + f.name,
                             createEffect<vst::Vst2Effect<TapeDelay>>,
                             stereoBase(filter),
                             f.index,
                             {f.ends[0], f.ends[1]}});
        for (const Fader& f : lite)
            cases.push_back({std::string("OndrelLite_") + placement + "_" + f.name,
                             createEffect<vst::Vst2Effect<TapeDelayCI>>,
                             liteBase(filter),
                             f.index,
                             {f.ends[0], f.ends[1]}});
    }
    return cases;
}

// Processes kBlocks blocks of DC and answers the largest output magnitude; before each block
// beforeBlock(block) may move the fader.
template <class BeforeBlock>
double peakOf(HostedEffect& effect, BeforeBlock&& beforeBlock) {
    std::vector<float> input(kBlockFrames, kDc);
    std::vector<std::vector<float>> outputs(size_t(effect.numOutputs()),
                                            std::vector<float>(kBlockFrames));
    float* in = input.data();
    float* out[2] = {outputs[0].data(), outputs.size() > 1 ? outputs[1].data() : nullptr};
    double peak = 0.0;
    for (int block = 0; block < kBlocks; ++block) {
        beforeBlock(block);
        effect.record()->processReplacing(effect.record(), &in, out, kBlockFrames);
        for (const auto& channel : outputs)
            for (float sample : channel) peak = std::max(peak, std::fabs(double(sample)));
    }
    return peak;
}

void apply(HostedEffect& effect, const std::vector<Setting>& settings) {
    for (const Setting& setting : settings) effect.set(setting.index, setting.value);
}

// The loudest of the fader moved before every block, every third block and at random ones.
double serialisedPeak(const FaderCase& c) {
    double peak = 0.0;
    const auto every = [&](int period) {
        HostedEffect effect(c.create);
        apply(effect, c.base);
        return peakOf(effect, [&](int block) {
            if (block % period == 0) effect.set(c.fader, c.ends[(block / period) % 2]);
        });
    };
    peak = std::max({every(1), every(3), every(7)});
    HostedEffect effect(c.create);
    apply(effect, c.base);
    uint32_t state = 12345;
    peak = std::max(peak, peakOf(effect, [&](int) {
                        state = state * 1664525u + 1013904223u;
                        if (state >> 31) effect.set(c.fader, c.ends[(state >> 30) & 1]);
                    }));
    return peak;
}

// The fader moves between its ends as fast as a thread can call, for as long as audio runs.
double racedPeak(const FaderCase& c) {
    HostedEffect effect(c.create);
    apply(effect, c.base);
    std::atomic<bool> running{true};
    std::thread fader([&] {
        for (uint32_t move = 0; running.load(std::memory_order_relaxed); ++move)
            effect.set(c.fader, c.ends[move % 2]);
    });
    const double peak = peakOf(effect, [](int) {});
    running = false;
    fader.join();
    return peak;
}

class FaderRaceTest : public testing::TestWithParam<FaderCase> {};

TEST_P(FaderRaceTest, OutputStaysWithinWhatSerialisedChangesGive) {
    const double serialised = serialisedPeak(GetParam());
    const double raced = racedPeak(GetParam());
    EXPECT_LE(raced, kTolerance * serialised)
        << "raced peak " << raced << " (" << 20.0 * std::log10(raced / kDc)
        << " dB over the input), serialised " << serialised;
}

INSTANTIATE_TEST_SUITE_P(Faders, FaderRaceTest, testing::ValuesIn(faderCases()),
                         [](const testing::TestParamInfo<FaderCase>& info) {
                             return info.param.name;
                         });

}  // namespace
}  // namespace ondrel::test
