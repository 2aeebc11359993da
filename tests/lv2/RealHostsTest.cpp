// The bundles in LV2 hosts nobody on the project wrote: each renders a file through each
// bundle at several settings, and its output must equal ondrel-render's with the VST build
// at the same settings, sample for sample.
#include <gtest/gtest.h>
#include <sndfile.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <tuple>
#include <vector>

#include "EffectsUnderTest.h"
#include "RenderCommand.h"
#include "Signals.h"
#include "SoundFiles.h"

namespace ondrel::testing {
namespace {

constexpr int kRate = 48000;

std::string text(float value) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.9g", double(value));
    return buffer;
}

// What a host is asked to do: render input into output with these port values.
struct Job {
    const EffectUnderTest& effect;
    std::vector<PortSetting> settings;
    std::string input, output;

    // Every port's value: the defaults with the settings on top.
    std::vector<float> portValues() const {
        std::vector<float> values = effect.defaults;
        for (const PortSetting& s : settings) values[s.port] = s.lv2;
        return values;
    }
};

struct Host {
    const char* name;
    std::function<std::pair<std::string, std::vector<std::string>>(const Job&)> command;
};

// lv2apply runs blocks of one frame, lv2file blocks of the size asked for, ecasound its own;
// ecasound sets every port it is not given to 0, so it is given all of them.
const Host kHosts[] = {
    {"lv2apply",
     [](const Job& job) {
         std::vector<std::string> args{"-i", job.input, "-o", job.output};
         for (const PortSetting& s : job.settings)
             args.insert(args.end(), {"-c", job.effect.symbols[s.port], text(s.lv2)});
         args.push_back(job.effect.uri);
         return std::make_pair(std::string("lv2apply"), args);
     }},
    {"lv2file",
     [](const Job& job) {
         std::vector<std::string> args{"-b", "333", "-i", job.input, "-o", job.output};
         for (const PortSetting& s : job.settings)
             args.insert(args.end(),
                         {"-p", std::string(job.effect.symbols[s.port]) + ":" + text(s.lv2)});
         args.push_back(job.effect.uri);
         return std::make_pair(std::string("lv2file"), args);
     }},
    {"ecasound",
     [](const Job& job) {
         std::string plugin = std::string("-elv2:") + job.effect.uri;
         for (float value : job.portValues()) plugin += "," + text(value);
         const std::string format =
             "-f:f32_le," + std::to_string(job.effect.numOutputs) + "," + std::to_string(kRate);
         return std::make_pair(
             std::string("ecasound"),
             std::vector<std::string>{"-q", "-i", job.input, format, "-o", job.output, plugin});
     }},
};

// Named sets of settings for each effect, from its table in EffectsUnderTest.
std::vector<std::pair<std::string, std::vector<PortSetting>>> settingsOf(
    const EffectUnderTest& effect) {
    std::vector<PortSetting> digital = effect.busy;
    digital.push_back(effect.digital);
    std::vector<PortSetting> analog = effect.busy;
    analog.push_back(effect.analog);
    analog.insert(analog.end(), effect.firstChange.begin(), effect.firstChange.end());
    std::vector<PortSetting> changed = digital;
    changed.insert(changed.end(), effect.secondChange.begin(), effect.secondChange.end());
    return {
        {"Defaults", {}}, {"BusyDigital", digital}, {"BusyAnalog", analog}, {"Changed", changed}};
}

using Case = std::tuple<EffectUnderTest, int>;  // effect, host

class RealLv2Hosts : public ::testing::TestWithParam<Case> {
  protected:
    static void SetUpTestSuite() { setenv("LV2_PATH", ONDREL_LV2_BUNDLES, 1); }
};

TEST_P(RealLv2Hosts, RenderAsOndrelRenderDoes) {
    const auto& [effect, hostIndex] = GetParam();
    const Host& host = kHosts[hostIndex];
    const TemporaryFolder folder;
    Sound input;
    input.sampleRate = kRate;
    input.samples = noise(6000);
    input.samples.resize(2 * kRate, 0.0f);
    writeSound(folder / "in.wav", input, SF_FORMAT_WAV | SF_FORMAT_FLOAT);

    for (const auto& [name, settings] : settingsOf(effect)) {
        SCOPED_TRACE(name);
        std::vector<std::string> render{"--plugin", effect.vst, "--tail", "0"};
        for (const PortSetting& s : settings)
            render.insert(render.end(), {"--set", std::to_string(s.port) + "=" + text(s.vst)});
        render.insert(render.end(), {"in.wav", "vst.wav"});
        const CommandResult reference = runRender(render, folder.path());
        ASSERT_EQ(reference.exitStatus, 0) << reference.err;

        const Job job{effect, settings, folder / "in.wav", folder / "lv2.wav"};
        const auto [program, arguments] = host.command(job);
        const CommandResult result = runCommand(program, arguments, folder.path());
        ASSERT_EQ(result.exitStatus, 0) << program << ": " << result.out << result.err;

        const Sound expected = readSound(folder / "vst.wav");
        const Sound got = readSound(folder / "lv2.wav");
        ASSERT_EQ(got.channels, effect.numOutputs);
        ASSERT_EQ(got.samples.size(), expected.samples.size());
        size_t audible = 0;
        for (size_t i = 0; i < expected.samples.size(); ++i) {
            if (expected.samples[i] != 0.0f) ++audible;
            ASSERT_EQ(std::memcmp(&got.samples[i], &expected.samples[i], sizeof(float)), 0)
                << "frame " << i / size_t(got.channels) << ": " << got.samples[i] << " vs "
                << expected.samples[i];
        }
        EXPECT_GT(audible, expected.samples.size() / 2);
    }
}

INSTANTIATE_TEST_SUITE_P(Bundles, RealLv2Hosts,
                         ::testing::Combine(::testing::ValuesIn(effectsUnderTest()),
                                            ::testing::Range(0, int(std::size(kHosts)))),
                         [](const ::testing::TestParamInfo<Case>& info) {
                             return std::string(std::get<0>(info.param).name) + "_" +
                                    kHosts[std::get<1>(info.param)].name;
                         });

}  // namespace
}  // namespace ondrel::testing
