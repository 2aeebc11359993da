// A VST 3 plug-in nobody on the project wrote, Debian's zam-plugins delay: through host/ it
// renders as its VST 2 build does, and its state survives a round trip.
#include <unistd.h>

#include "ParameterLookup.h"
#include "Vst3Session.h"

namespace ondrel::testing {
namespace {

constexpr const char* kZamDelayVst3 = "/usr/lib/vst3/ZamDelay.vst3";
constexpr const char* kZamDelayVst2 = "/usr/lib/vst/ZamDelay-vst.so";
constexpr float kRate = 44100.0f;
constexpr int32_t kBlock = 512;

class ZamDelayVst3 : public ::testing::Test {
  protected:
    void SetUp() override {
        if (access(kZamDelayVst3, R_OK) != 0 || access(kZamDelayVst2, R_OK) != 0)
            GTEST_SKIP() << "zam-plugins is not installed";
    }
};

// Its parameter indices differ between the two formats; the names do not.
void setByName(host::Plugin& plugin, const std::string& name, float value) {
    for (int32_t i = 0; i < plugin.numParameters(); ++i) {
        if (render::trimmed(plugin.parameterName(i)) == name) {
            plugin.setParameter(i, value);
            return;
        }
    }
    FAIL() << "no parameter " << name;
}

TEST_F(ZamDelayVst3, RendersAsItsVst2Build) {
    const std::vector<float> input = testInput(40000);
    const std::vector<std::vector<std::pair<std::string, float>>> settings = {
        {}, {{"Feedback", 0.5f}}, {{"Time", 0.3f}, {"LPF", 0.8f}, {"Dry/Wet", 0.9f}}};
    for (const auto& setting : settings) {
        SCOPED_TRACE(setting.empty() ? "defaults" : setting[0].first);
        auto vst2 = host::loadPlugin(kZamDelayVst2, {});
        auto vst3 = host::loadPlugin(kZamDelayVst3, {});
        for (auto* plugin : {vst2.get(), vst3.get()}) {
            plugin->setSampleRate(kRate);
            plugin->setBlockSize(kBlock);
            for (const auto& [name, value] : setting) setByName(*plugin, name, value);
            plugin->resume();
        }
        EXPECT_EQ(firstDifference(render(*vst3, input, {kBlock}), render(*vst2, input, {kBlock})),
                  -1);
    }
}

// Its component takes the changes in a block with audio; one silent block, then the state.
TEST_F(ZamDelayVst3, StateRoundTripsIntoAFreshInstance) {
    const std::vector<float> input = testInput(40000);
    auto saved = host::Vst3Plugin::load(kZamDelayVst3);
    saved->setSampleRate(kRate);
    saved->setBlockSize(kBlock);
    setByName(*saved, "Feedback", 0.6f);
    setByName(*saved, "Time", 0.25f);
    saved->resume();
    render(*saved, std::vector<float>(kBlock, 0.0f), {kBlock});
    const std::vector<uint8_t> state = saved->saveState();
    ASSERT_FALSE(state.empty());

    auto fresh = host::Vst3Plugin::load(kZamDelayVst3);
    fresh->setSampleRate(kRate);
    fresh->setBlockSize(kBlock);
    ASSERT_TRUE(fresh->restoreState(state));
    fresh->resume();
    render(*fresh, std::vector<float>(kBlock, 0.0f), {kBlock});
    EXPECT_EQ(fresh->saveState(), state);
    EXPECT_EQ(firstDifference(render(*fresh, input, {kBlock}), render(*saved, input, {kBlock})),
              -1);
}

}  // namespace
}  // namespace ondrel::testing
