// Both VST3 bundles in Ardour 7.3, headless and with a home of its own: its scanner indexes
// them from VST3_PATH, then its Lua session tool renders noise through each, the plug-in named
// by its class id, and the output must equal ondrel-render's with the VST 2 build at the same
// settings, sample for sample. A factory preset, loaded by its name as Ardour's preset menu
// does, through the VST3 and the LV2 build, must render as ondrel-render's --preset.
#include <gtest/gtest.h>
#include <sndfile.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "ParameterDescription.h"
#include "RenderCommand.h"
#include "SoundFiles.h"
#include "TapeDelay.h"
#include "TapeDelayCI.h"

namespace ondrel::testing {
namespace {

namespace fs = std::filesystem;

constexpr int kRate = 48000;  // the rate the Lua script makes its session at
constexpr long kInputFrames = kRate / 4;
constexpr long kOutputFrames = 2 * kRate;

struct Setting {
    int index;
    float value;  // normalised, as the VST 2 build takes it
};

struct Settings {
    const char* name;
    std::vector<Setting> values;
};

struct Vst3Effect {
    const char* name;
    const char* bundle;
    const char* classId;
    const char* vst2;
    int outputs;
    const ParameterDescription* parameters;
    std::vector<Settings> settings;
    const char* lv2Uri;
    // Presets whose echoes reach every part of the engine: the analog filter in the loop, and
    // in Ondrel the LFOs.
    std::vector<const char*> presets;
};

void PrintTo(const Vst3Effect& effect, std::ostream* os) { *os << effect.name; }

// Stepped values lie well inside their steps, as in the LV2 hosts' test: Tempo 0.5023 is
// 140 bpm, 0.306 is 97 bpm; Measure 0.56 is 1/8; Filter 0.2 is 12 dB digital, 0.9 18 dB analog.
const Vst3Effect kOndrel{"Ondrel",
                         ONDREL_VST3_BUNDLE,
                         "565354515A52346F6E6472656C000000",
                         ONDREL_PLUGIN,
                         2,
                         TapeDelay::kParameters,
                         {{"AutoPanDigital",
                           {{0, 0.5023f},
                            {1, 0.37f},
                            {2, 0.56f},
                            {3, 0.08f},
                            {4, 0.6f},
                            {5, 0.45f},
                            {6, 0.85f},
                            {7, 0.5f},
                            {8, 0.04f},
                            {9, 0.14f},
                            {10, 0.5f},
                            {11, 0.6f},
                            {12, 0.7f},
                            {13, 0.65f},
                            {14, 0.07f},
                            {15, 0.2f},
                            {16, 0.35f},
                            {17, 0.55f}}},
                          {"AnalogFeedback",
                           {{0, 0.306f},
                            {3, 0.2097f},
                            {4, 0.7f},
                            {6, 0.1f},
                            {7, 0.9f},
                            {8, 0.135f},
                            {9, 0.2f},
                            {10, 0.65f},
                            {15, 0.9f},
                            {16, 0.3f},
                            {17, 0.6f}}}},
                         "urn:ondrel:ondrel",
                         {"Analog Dub Echo", "Wide Triangle Tape Echo"}};

const Vst3Effect kOndrelLite{
    "OndrelLite",
    ONDREL_LITE_VST3_BUNDLE,
    "565354515A52356F6E6472656C6C6974",
    ONDREL_LITE_PLUGIN,
    1,
    TapeDelayCI::kParameters,
    {{"Digital",
      {{0, 0.5023f},
       {1, 0.37f},
       {2, 0.56f},
       {3, 0.08f},
       {4, 0.7f},
       {5, 0.3f},
       {6, 0.2f},
       {7, 0.35f},
       {8, 0.55f}}},
     {"AnalogFeedback",
      {{0, 0.306f}, {3, 0.2097f}, {4, 0.85f}, {5, 0.6f}, {6, 0.9f}, {7, 0.2f}, {8, 0.8f}}}},
    "urn:ondrel:ondrel-lite",
    {"Analog Dub Echo", "Telephone Echo"}};

std::string text(double value) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.9g", value);
    return buffer;
}

// Ardour shows a VST3 parameter in the plug-in's plain units: the step number for a stepped
// one, the normalised value for a continuous one.
double ardourValue(const Vst3Effect& effect, const Setting& setting) {
    const ParameterDescription& description = effect.parameters[setting.index];
    return description.isStepped() ? double(description.stepOf(setting.value))
                                   : double(setting.value);
}

// The value after "key" on each line that starts with it.
std::vector<std::string> linesAfter(const std::string& out, const std::string& key) {
    std::vector<std::string> values;
    std::istringstream lines(out);
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind(key, 0) == 0) values.push_back(line.substr(key.size()));
    }
    return values;
}

bool soundsAfter(const std::vector<float>& samples, std::size_t frame) {
    for (std::size_t i = frame; i < samples.size(); ++i) {
        if (std::fabs(samples[i]) > 1e-3f) return true;
    }
    return false;
}

class ArdourVst3Session : public ::testing::TestWithParam<Vst3Effect> {
  protected:
    // Ardour gets a home, configuration and cache of its own, no display, and a VST3 folder
    // with copies of both bundles. Ardour trusts a cache entry only when it is newer than the
    // module, and dates it no earlier than now: a module written in the same second as the scan
    // would be left out, so the copies are dated back.
    void SetUp() override {
        fs::create_directories(home);
        fs::create_directories(vst3Folder);
        for (const char* bundle : {ONDREL_VST3_BUNDLE, ONDREL_LITE_VST3_BUNDLE}) {
            const fs::path copy = fs::path(vst3Folder) / fs::path(bundle).filename();
            fs::copy(bundle, copy, fs::copy_options::recursive);
            const auto past = fs::file_time_type::clock::now() - std::chrono::seconds(10);
            for (const auto& entry : fs::recursive_directory_iterator(copy))
                fs::last_write_time(entry.path(), past);
        }
    }

    // env runs the Ardour tools in that environment, without touching the test's own.
    std::vector<std::string> ardourEnvironment() const {
        return {"-u",
                "DISPLAY",
                "-u",
                "WAYLAND_DISPLAY",
                "HOME=" + home,
                "XDG_CONFIG_HOME=" + home + "/.config",
                "XDG_CACHE_HOME=" + home + "/.cache",
                "XDG_DATA_HOME=" + home + "/.local/share",
                "VST3_PATH=" + vst3Folder,
                "LV2_PATH=" ONDREL_LV2_BUNDLES};
    }

    CommandResult scan(const std::string& bundle) const {
        std::vector<std::string> arguments = ardourEnvironment();
        arguments.insert(arguments.end(), {"LD_LIBRARY_PATH=" ARDOUR_LIBRARY_DIR,
                                           ARDOUR_VST3_SCANNER, "--verbose", bundle});
        return runCommand("env", arguments, folder.path());
    }

    void scanBoth() const {
        for (const Vst3Effect* each : {&kOndrel, &kOndrelLite}) {
            const CommandResult scanned = scan(bundleCopy(*each));
            ASSERT_EQ(scanned.exitStatus, 0) << scanned.out << scanned.err;
        }
    }

    // Ardour renders its noise through plugin with the script's settings (lua), ondrel-render
    // the same noise with its own (render, without files); every sample must be equal. A
    // preset that Ardour loads is named in its output.
    void expectArdourRendersAs(const std::string& plugin, const std::vector<std::string>& settings,
                               std::vector<std::string> render, const char* preset = nullptr) {
        const Vst3Effect& effect = GetParam();
        std::vector<std::string> lua = ardourEnvironment();
        lua.insert(lua.end(), {ARDOUR_LUA, ARDOUR_RENDER_SCRIPT,
                               folder / ("session" + std::to_string(++sessions)), plugin,
                               std::to_string(kInputFrames), std::to_string(kOutputFrames)});
        lua.insert(lua.end(), settings.begin(), settings.end());
        const CommandResult ardour = runCommand("env", lua, folder.path());
        ASSERT_EQ(ardour.exitStatus, 0) << ardour.out << ardour.err;
        if (preset) {
            ASSERT_EQ(linesAfter(ardour.out, "preset "), std::vector<std::string>{preset})
                << ardour.out;
        }
        const std::vector<std::string> inputs = linesAfter(ardour.out, "input ");
        const std::vector<std::string> outputs = linesAfter(ardour.out, "output ");
        ASSERT_EQ(inputs.size(), 1u) << ardour.out;
        ASSERT_EQ(outputs.size(), std::size_t(effect.outputs)) << ardour.out;

        // The same input for the VST 2 build, with silence up to the length Ardour rendered.
        Sound input = readSound(inputs[0]);
        ASSERT_EQ(input.channels, 1);
        ASSERT_EQ(input.frames(), kInputFrames);
        ASSERT_TRUE(soundsAfter(input.samples, 0)) << "Ardour's noise is silent";
        input.samples.resize(std::size_t(kOutputFrames), 0.0f);
        writeSound(folder / "in.wav", input, SF_FORMAT_WAV | SF_FORMAT_FLOAT);
        render.insert(render.end(), {"in.wav", "vst.wav"});
        const CommandResult reference = runRender(render, folder.path());
        ASSERT_EQ(reference.exitStatus, 0) << reference.err;
        const Sound expected = readSound(folder / "vst.wav");
        ASSERT_EQ(expected.channels, effect.outputs);
        ASSERT_EQ(expected.frames(), kOutputFrames);

        for (int c = 0; c < effect.outputs; ++c) {
            SCOPED_TRACE("channel " + std::to_string(c));
            const Sound got = readSound(outputs[std::size_t(c)]);
            ASSERT_EQ(got.channels, 1);
            ASSERT_EQ(got.frames(), kOutputFrames);
            EXPECT_TRUE(soundsAfter(got.samples, std::size_t(kInputFrames)))
                << "no echoes after the input ends: nothing to compare";
            for (long i = 0; i < kOutputFrames; ++i) {
                const float want = expected.at(i, c);
                ASSERT_EQ(std::memcmp(&got.samples[std::size_t(i)], &want, sizeof want), 0)
                    << "frame " << i << ": " << got.samples[std::size_t(i)] << " vs " << want;
            }
        }
    }

    std::string bundleCopy(const Vst3Effect& effect) const {
        return (fs::path(vst3Folder) / fs::path(effect.bundle).filename()).string();
    }

    const TemporaryFolder folder;
    const std::string home = folder / "home";
    const std::string vst3Folder = folder / "vst3";
    int sessions = 0;
};

TEST_P(ArdourVst3Session, ScannerIndexesTheBundleByItsClassId) {
    const Vst3Effect& effect = GetParam();
    const CommandResult result = scan(bundleCopy(effect));
    ASSERT_EQ(result.exitStatus, 0) << result.out << result.err;
    const std::string all = result.out + result.err;
    EXPECT_NE(all.find("Found Plugin: " + std::string(effect.name)), std::string::npos) << all;
    EXPECT_NE(all.find("uid=\"" + std::string(effect.classId) + "\" name=\"" + effect.name + "\""),
              std::string::npos)
        << all;
    EXPECT_NE(all.find("n_inputs=\"1\" n_outputs=\"" + std::to_string(effect.outputs) + "\""),
              std::string::npos)
        << all;
}

TEST_P(ArdourVst3Session, RendersAsOndrelRenderDoes) {
    const Vst3Effect& effect = GetParam();
    scanBoth();
    for (const Settings& settings : effect.settings) {
        SCOPED_TRACE(settings.name);
        std::vector<std::string> lua;
        std::vector<std::string> render{"--plugin", effect.vst2, "--tail", "0"};
        for (const Setting& s : settings.values) {
            lua.push_back(std::to_string(s.index) + "=" + text(ardourValue(effect, s)));
            render.insert(render.end(), {"--set", std::to_string(s.index) + "=" + text(s.value)});
        }
        expectArdourRendersAs(effect.classId, lua, render);
    }
}

// Ardour finds a VST3 preset in the program list (the selector's point then reaches the
// processor) and an LV2 one in the bundle's presets.ttl.
TEST_P(ArdourVst3Session, LoadsAPresetByNameAsOndrelRenderDoes) {
    const Vst3Effect& effect = GetParam();
    scanBoth();
    for (const char* plugin : {effect.classId, effect.lv2Uri}) {
        for (const char* preset : effect.presets) {
            SCOPED_TRACE(std::string(plugin) + " " + preset);
            expectArdourRendersAs(plugin, {std::string("preset=") + preset},
                                  {"--plugin", effect.vst2, "--tail", "0", "--preset", preset},
                                  preset);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Bundles, ArdourVst3Session, ::testing::Values(kOndrel, kOndrelLite),
                         [](const ::testing::TestParamInfo<Vst3Effect>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
}  // namespace ondrel::testing
