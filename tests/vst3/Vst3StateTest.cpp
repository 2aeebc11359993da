// States: our record round trips into a fresh instance, a VST 2 program or bank of the same
// effect gives the VST 2 plug-in's sound, and anything else is refused with nothing changed.
#include <cmath>
#include <limits>

#include "Vst2Presets.h"
#include "Vst3Session.h"

namespace ondrel::testing {
namespace {

constexpr float kRate = 44100.0f;
constexpr int32_t kBlock = 512;
constexpr std::size_t kFrames = 20000;

class Vst3State : public ::testing::TestWithParam<EffectUnderTest> {};

// The values the VST 2 build holds after the settings, by index.
std::vector<float> valuesAfter(const EffectUnderTest& e, const std::vector<Setting>& settings) {
    // Reads every value back from an open instance, so an index that settings leaves out still has
    // the value the plug-in itself reports.
    auto vst2 = openPlugin(e.vst2, kRate, kBlock, settings);
    std::vector<float> values;
    for (int32_t i = 0; i < e.numVst2Params; ++i) values.push_back(vst2->parameter(i));
    return values;
}

TEST_P(Vst3State, RoundTripsIntoAFreshInstance) {
    const EffectUnderTest& e = GetParam();
    const std::vector<float> input = testInput(kFrames);
    for (const auto& settings : e.settings) {
        auto saved = openVst3(e, kRate, kBlock, settings);
        saved->process(nullptr, nullptr, 0);  // the processor takes the values
        const std::vector<uint8_t> state = saved->saveState();
        auto fresh = openVst3(e, kRate, kBlock);
        ASSERT_TRUE(fresh->restoreState(state, 3));
        // The texts compare what the parameters show, the renders below what is heard. Neither
        // instance has had any audio frames yet, so both renders start alike, and -1 is the result
        // for no difference.
        EXPECT_EQ(parameterTexts(*fresh), parameterTexts(*saved));
        EXPECT_EQ(firstDifference(render(*fresh, input, {kBlock}), render(*saved, input, {kBlock})),
                  -1);
    }
}

// Restored before processing starts, a bypass holds from the first frame, and the controller
// shows it.
TEST_P(Vst3State, RestoresTheBypass) {
    const EffectUnderTest& e = GetParam();
    const int32_t bypass = e.numParams;
    auto saved = openVst3(e, kRate, kBlock, {{bypass, 1.0f}});
    saved->process(nullptr, nullptr, 0);
    const std::vector<uint8_t> state = saved->saveState();

    // Built step by step, so that the state goes in after the block size and before resume.
    auto fresh = host::Vst3Plugin::load(e.vst3);
    fresh->setSampleRate(kRate);
    fresh->setBlockSize(kBlock);
    ASSERT_TRUE(fresh->restoreState(state));
    EXPECT_EQ(fresh->parameter(bypass), 1.0f);
    fresh->resume();
    const std::vector<float> input = testInput(kFrames);
    const Channels out = render(*fresh, input, {kBlock});
    // Exact equality, with no tolerance: each output channel must be the one input signal, sample
    // for sample and equally long.
    for (const auto& channel : out) EXPECT_EQ(channel, input);
}

TEST_P(Vst3State, AVst2ProgramOrBankGivesTheVst2Sound) {
    const EffectUnderTest& e = GetParam();
    const std::vector<float> input = testInput(kFrames);
    const std::vector<float> defaults = valuesAfter(e, {});
    for (const auto& settings : e.settings) {
        const std::vector<float> values = valuesAfter(e, settings);
        // Each bank pairs values with defaults, and its current program is the one holding values:
        // the second in the first bank, the first in the other. A loader that always took the
        // first program would restore the defaults from the bank with current program 1.
        const std::vector<std::pair<const char*, std::vector<uint8_t>>> presets = {
            {"program", fxp({e.uniqueId, values})},
            {"bank, current program 1",
             fxb(e.uniqueId, {{e.uniqueId, defaults}, {e.uniqueId, values}}, 2, 1)},
            {"version 1 bank",
             fxb(e.uniqueId, {{e.uniqueId, values}, {e.uniqueId, defaults}}, 1, 0)},
        };
        auto vst2 = openPlugin(e.vst2, kRate, kBlock, settings);
        const Channels expected = render(*vst2, input, {kBlock});
        for (const auto& [what, bytes] : presets) {
            auto vst3 = openVst3(e, kRate, kBlock);
            ASSERT_TRUE(vst3->restoreState(bytes, 7)) << what;
            for (int32_t i = 0; i < e.numVst2Params; ++i)
                EXPECT_EQ(vst3->parameter(i), vst3Value(e, {i, values[i]}));
            EXPECT_EQ(firstDifference(render(*vst3, input, {kBlock}), expected), -1) << what;
        }
    }
}

void patch(std::vector<uint8_t>& bytes, std::size_t at, float value) {
    std::memcpy(bytes.data() + at, &value, sizeof value);
}

TEST_P(Vst3State, RefusesWhatIsNotItsStateAndChangesNothing) {
    const EffectUnderTest& e = GetParam();
    // Picks the first effect, or the second when e is the first, so the list needs at least two
    // effects; settings[2] below needs three sets.
    const EffectUnderTest& other =
        effectsUnderTest()[e.uniqueId == effectsUnderTest()[0].uniqueId ? 1 : 0];
    const std::vector<Setting>& settings = e.settings[2];
    auto plugin = openVst3(e, kRate, kBlock, settings);
    plugin->process(nullptr, nullptr, 0);
    const std::vector<uint8_t> good = plugin->saveState();
    const std::vector<std::string> texts = parameterTexts(*plugin);

    std::vector<std::pair<std::string, std::vector<uint8_t>>> bad;
    // Every proper prefix, from nothing to one byte short; the full length is left out because it
    // is the valid state. A state of 40 bytes would give 40 cases, cut to 0 up to 39.
    for (std::size_t length = 0; length < good.size(); ++length)
        bad.push_back({"cut to " + std::to_string(length) + " bytes",
                       std::vector<uint8_t>(good.begin(), good.begin() + long(length))});
    bad.push_back({"another effect's state", openVst3(other, kRate, kBlock)->saveState()});
    std::vector<uint8_t> newer = good;
    // Only byte 4 differs from the good state, so a refusal can come from nothing else.
    newer[4] = 2;
    bad.push_back({"a newer version", newer});
    for (float nonFinite : {std::numeric_limits<float>::quiet_NaN(), INFINITY}) {
        std::vector<uint8_t> withNonFinite = good;
        patch(withNonFinite, 16 + 4 * 1, nonFinite);
        bad.push_back({"a value " + std::to_string(nonFinite), withNonFinite});
    }
    const std::vector<float> values = valuesAfter(e, {});
    // The values are right in number for this effect, so the foreign id is the one thing wrong.
    bad.push_back({"another effect's program", fxp({other.uniqueId, values})});
    std::vector<float> fewer = values;
    fewer.pop_back();
    bad.push_back({"a program of fewer values", fxp({e.uniqueId, fewer})});
    const std::vector<uint8_t> program = fxp({e.uniqueId, values});
    bad.push_back({"a program cut short", {program.begin(), program.end() - 1}});

    // One plug-in takes all the cases in turn, through restoreState and then straight into its
    // controller. The texts are checked with ASSERT, since after one change the later comparisons
    // would mean nothing.
    for (const auto& [what, bytes] : bad) {
        EXPECT_FALSE(plugin->restoreState(bytes)) << what;
        host::MemoryStream stream(bytes);
        EXPECT_NE(plugin->controller().setComponentState(&stream), vst3::kResultOk) << what;
        ASSERT_EQ(parameterTexts(*plugin), texts) << what;
    }
    // The texts only show the parameters; rendering against a fresh instance with the same
    // settings checks that the sound has not changed either.
    const std::vector<float> input = testInput(kFrames);
    auto untouched = openVst3(e, kRate, kBlock, settings);
    EXPECT_EQ(
        firstDifference(render(*plugin, input, {kBlock}), render(*untouched, input, {kBlock})), -1);
}

INSTANTIATE_TEST_SUITE_P(Effects, Vst3State, ::testing::ValuesIn(effectsUnderTest()), effectName);

}  // namespace
}  // namespace ondrel::testing
