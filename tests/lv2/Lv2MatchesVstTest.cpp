// Each LV2 bundle, loaded as a host loads it, against the VST build of the same effect through
// the project's host: random block lengths down to single frames, the input buffer given as
// an output too, port changes and a restart between runs. Every sample must be the same.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <random>
#include <tuple>
#include <vector>

#include "EffectsUnderTest.h"
#include "HostedPlugin.h"
#include "Lv2Instance.h"
#include "Signals.h"
#include "TapeDelay.h"
#include "TapeDelayCI.h"

namespace ondrel::testing {
namespace {

constexpr double kRate = 48000.0;
constexpr uint32_t kFrames = 60000;

// The same effect twice: as an LV2 instance and as the VST build, fed the same settings.
class PluginPair {
  public:
    explicit PluginPair(const EffectUnderTest& effect)
        : effect(effect),
          lv2(effect.binary, effect.bundle(), effect.uri, kRate, 1, effect.numOutputs,
              effect.numControls()),
          vst(host::HostedPlugin::load(effect.vst)) {
        for (int i = 0; i < effect.numControls(); ++i) lv2.control(i) = effect.defaults[i];
        vst->setSampleRate(float(kRate));
        vst->setProgram(0);
        lv2.activate();
        vst->resume();
    }

    void set(const std::vector<PortSetting>& settings) {
        for (const PortSetting& s : settings) set(s);
    }
    void set(const PortSetting& s) {
        lv2.control(s.port) = s.lv2;
        vst->setParameter(s.port, s.vst);
    }

    void restart() {
        lv2.deactivate();
        lv2.activate();
        vst->suspend();
        vst->resume();
    }

    const EffectUnderTest& effect;
    Lv2Instance lv2;
    std::unique_ptr<host::HostedPlugin> vst;
};

// Where the LV2 output goes: buffers of its own, or the input buffer as the first output.
enum class Buffers { kSeparate, kInPlace };

// Both renders of one signal, channel after channel.
struct Renders {
    std::vector<std::vector<float>> lv2, vst;
};

// Renders input through both in blocks of the given lengths; before each block,
// change(first frame of the block) may change settings on both.
template <class Change>
Renders render(PluginPair& pair, const std::vector<float>& input,
               const std::vector<uint32_t>& blocks, Buffers buffers, Change&& change) {
    const int outputs = pair.effect.numOutputs;
    Renders r{std::vector<std::vector<float>>(outputs, std::vector<float>(input.size(), 7.0f)),
              std::vector<std::vector<float>>(outputs, std::vector<float>(input.size(), 7.0f))};
    if (buffers == Buffers::kInPlace) r.lv2[0] = input;
    std::vector<float> vstInput = input;
    uint32_t at = 0;
    for (size_t k = 0; k < blocks.size(); ++k) {
        change(at);
        float* lv2Out[2];
        float* vstOut[2];
        for (int c = 0; c < outputs; ++c) {
            lv2Out[c] = r.lv2[c].data() + at;
            vstOut[c] = r.vst[c].data() + at;
        }
        std::vector<float> block(input.begin() + at, input.begin() + at + blocks[k]);
        float* lv2In = buffers == Buffers::kInPlace ? lv2Out[0] : block.data();
        float* vstIn = vstInput.data() + at;
        pair.lv2.run(&lv2In, lv2Out, blocks[k]);
        pair.vst->process(&vstIn, vstOut, int32_t(blocks[k]));
        at += blocks[k];
    }
    return r;
}

// Block lengths adding up to frames: mostly random up to 700, a quarter single frames, and
// from singlesFrom on a run of single frames as lv2apply gives them.
std::vector<uint32_t> randomBlocks(uint32_t frames, uint32_t singlesFrom, uint32_t seed) {
    std::mt19937 random(seed);
    std::uniform_int_distribution<uint32_t> length(1, 700);
    std::vector<uint32_t> blocks;
    uint32_t total = 0;
    while (total < frames) {
        uint32_t next = random() % 4 == 0 ? 1 : length(random);
        if (total >= singlesFrom && total < singlesFrom + 2000) next = 1;
        next = std::min(next, frames - total);
        blocks.push_back(next);
        total += next;
    }
    return blocks;
}

void expectSameSamples(const Renders& r) {
    for (size_t c = 0; c < r.vst.size(); ++c) {
        for (size_t i = 0; i < r.vst[c].size(); ++i) {
            if (std::memcmp(&r.lv2[c][i], &r.vst[c][i], sizeof(float)) != 0) {
                ADD_FAILURE() << "output " << c << " differs first at frame " << i << ": LV2 "
                              << r.lv2[c][i] << ", VST " << r.vst[c][i];
                return;
            }
        }
    }
}

bool hasEchoes(const Renders& r) {
    for (float x : r.vst[0])
        if (std::fabs(x) > 0.01f) return true;
    return false;
}

using Case = std::tuple<EffectUnderTest, bool, Buffers>;  // effect, analog, buffers

class Lv2MatchesVst : public ::testing::TestWithParam<Case> {};

TEST_P(Lv2MatchesVst, RandomBlocksPortChangesAndRestart) {
    // Named one by one: a lambda below uses effect, and C++17 lambdas cannot capture bindings.
    const EffectUnderTest& effect = std::get<0>(GetParam());
    const bool analog = std::get<1>(GetParam());
    const Buffers buffers = std::get<2>(GetParam());
    PluginPair pair(effect);
    pair.set(effect.busy);
    pair.set(analog ? effect.analog : effect.digital);
    const std::vector<float> input = noise(kFrames);
    // A run of single frames starts with the first change.
    const std::vector<uint32_t> blocks = randomBlocks(kFrames, kFrames / 3, analog ? 7u : 11u);
    int changes = 0;
    const Renders r = render(pair, input, blocks, buffers, [&](uint32_t at) {
        if (changes == 0 && at >= kFrames / 3) {
            pair.set(effect.firstChange);
            ++changes;
        }
        if (changes == 1 && at >= 2 * kFrames / 3) {
            pair.set(effect.secondChange);
            pair.restart();
            ++changes;
        }
    });
    EXPECT_EQ(changes, 2);
    EXPECT_TRUE(hasEchoes(r));
    expectSameSamples(r);
}

std::string caseName(const ::testing::TestParamInfo<Case>& info) {
    const auto& [effect, analog, buffers] = info.param;
    return std::string(effect.name) + (analog ? "_Analog" : "_Digital") +
           (buffers == Buffers::kInPlace ? "_InPlace" : "_Separate");
}

INSTANTIATE_TEST_SUITE_P(
    Bundles, Lv2MatchesVst,
    ::testing::Combine(::testing::ValuesIn(effectsUnderTest()), ::testing::Bool(),
                       ::testing::Values(Buffers::kSeparate, Buffers::kInPlace)),
    caseName);

// Values hosts send outside a port's range or between its steps, and the VST value inside the
// step they must land in. Port indices are those both effects share: tempo 0, fine 1,
// measure 2, delay 3.
struct OffGridCase {
    const char* what;
    PortSetting setting;
};

// Tempo's default, the same in both effects.
constexpr float kSharedTempoDefault = TapeDelayCI::kParameters[TapeDelayCI::kTempo].defaultValue;
static_assert(kSharedTempoDefault == TapeDelay::kParameters[TapeDelay::kTempo].defaultValue);

// A value that is not finite is dropped: the plug-in keeps the one it had, program 0's, since
// the busy setting never reached it.
constexpr float kTempoKept = kSharedTempoDefault;
constexpr float kFineKept = 0.0f;

const OffGridCase kOffGridCases[] = {
    {"tempo between steps rounds down", {0, 97.4f, 0.306f}},
    {"tempo between steps rounds up", {0, 96.6f, 0.306f}},
    {"tempo below range", {0, -12.0f, 0.0f}},
    {"tempo above range", {0, 1e9f, 1.0f}},
    {"tempo NaN is dropped", {0, NAN, kTempoKept}},
    {"tempo minus infinity is dropped", {0, -INFINITY, kTempoKept}},
    {"measure above range", {2, 40.0f, 1.0f}},
    {"measure between steps", {2, 7.5f, 0.56f}},
    {"delay below range", {3, 0.0f, 0.0f}},
    {"delay above range", {3, 33.0f, 1.0f}},
    {"fine above range", {1, 3.0f, 1.0f}},
    {"fine NaN is dropped", {1, NAN, kFineKept}},
    {"fine infinity is dropped", {1, INFINITY, kFineKept}},
    {"fine negative", {1, -0.5f, 0.0f}},
};

class Lv2Ports : public ::testing::TestWithParam<EffectUnderTest> {};

TEST_P(Lv2Ports, DefaultsAreProgramZero) {
    const EffectUnderTest& effect = GetParam();
    const std::vector<float> input = noise(kFrames);
    for (Buffers buffers : {Buffers::kSeparate, Buffers::kInPlace}) {
        PluginPair pair(effect);
        const Renders r = render(pair, input, std::vector<uint32_t>(kFrames / 500, 500), buffers,
                                 [](uint32_t) {});
        EXPECT_TRUE(hasEchoes(r));
        expectSameSamples(r);
    }
}

TEST_P(Lv2Ports, OffGridValuesClampAndRoundIntoAStep) {
    const EffectUnderTest& effect = GetParam();
    const std::vector<float> input = noise(24000);
    for (const OffGridCase& c : kOffGridCases) {
        SCOPED_TRACE(c.what);
        PluginPair pair(effect);
        pair.set(effect.busy);
        pair.set(c.setting);
        const Renders r = render(pair, input, std::vector<uint32_t>(48, 500), Buffers::kSeparate,
                                 [](uint32_t) {});
        for (float x : r.lv2[0]) ASSERT_TRUE(std::isfinite(x));
        expectSameSamples(r);
    }
}

// Every setting of the listed controls, and the ends of the counted ones, against a VST value
// inside the same step, with the LFOs running so that the wave is heard.
struct StepCase {
    const char* symbol;
    float lv2;
    float vst;
};

const StepCase kStepCases[] = {
    {"filter", 0, 0.06f}, {"filter", 1, 0.2f},  {"filter", 2, 0.3f},   {"filter", 3, 0.45f},
    {"filter", 4, 0.6f},  {"filter", 5, 0.75f}, {"filter", 6, 0.9f},   {"filter", 7, 1.0f},
    {"wave1", 0, 0.1f},   {"wave1", 1, 0.3f},   {"wave1", 2, 0.5f},    {"wave1", 3, 0.7f},
    {"wave1", 4, 0.9f},   {"measure", 0, 0.0f}, {"measure", 15, 1.0f}, {"tempo", 30, 0.0f},
    {"tempo", 250, 1.0f}, {"delay", 32, 1.0f},  {"delay1", 32, 1.0f},  {"speed1", 64, 1.0f},
};

TEST_P(Lv2Ports, EveryListedSettingAndEveryEndSoundsAsTheVstStep) {
    const EffectUnderTest& effect = GetParam();
    const std::vector<float> input = noise(24000);
    for (const StepCase& c : kStepCases) {
        const auto symbol =
            std::find_if(effect.symbols.begin(), effect.symbols.end(),
                         [&](const char* s) { return std::strcmp(s, c.symbol) == 0; });
        if (symbol == effect.symbols.end()) continue;
        SCOPED_TRACE(std::string(c.symbol) + " " + std::to_string(c.lv2));
        PluginPair pair(effect);
        pair.set(effect.busy);
        pair.set(PortSetting{int(symbol - effect.symbols.begin()), c.lv2, c.vst});
        const Renders r = render(pair, input, std::vector<uint32_t>(48, 500), Buffers::kSeparate,
                                 [](uint32_t) {});
        expectSameSamples(r);
    }
}

INSTANTIATE_TEST_SUITE_P(Bundles, Lv2Ports, ::testing::ValuesIn(effectsUnderTest()),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace ondrel::testing
