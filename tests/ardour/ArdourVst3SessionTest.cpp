// Both VST3 bundles in Ardour 7.3, headless and with a home of its own: its scanner indexes
// them from VST3_PATH, then its Lua session tool renders noise through each, the plug-in named
// by its class id, and the output must equal ondrel-render's with the VST 2 build at the same
// settings, sample for sample; the LV2 bundles the same way. Host Tempo follows the session's
// tempo map, and a factory preset loaded by its name, as Ardour's preset menu does, renders as
// ondrel-render's --preset.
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
#include "PortValue.h"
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
// The frames of each block of Ardour's bounce, at whose starts a tempo change takes effect.
constexpr int kArdourBlock = 1024;
// What the engine's bias (1e-35 for every sample written into a ring) adds up to at most.
constexpr float kBiasLevel = 1e-30f;

struct Setting {
    int index;
    float value;  // normalised, as the VST 2 build takes it
};

struct Settings {
    const char* name;
    std::vector<Setting> values;
    // The session's tempo map (empty: Ardour's own), as --tempo takes it. With one tempo the
    // reference is the VST 2 build at --tempo; with a map, which only Host Tempo follows, it is
    // the VST 3 build through ondrel-render in Ardour's blocks.
    std::string tempo = {};
    // A factory preset Ardour loads by its name, as its preset menu does, before the values; the
    // reference is ondrel-render's --preset.
    const char* preset = nullptr;
    bool follows() const { return tempo.find(',') != std::string::npos; }
};

struct Vst3Effect {
    const char* name;
    const char* vst3Name;  // as ondrel-render finds the bundle
    const char* bundle;
    const char* classId;
    const char* lv2Uri;
    const char* vst2;
    int outputs;
    const ParameterDescription* parameters;
    int32_t numVst2Params;
    std::vector<Settings> settings;
};

void PrintTo(const Vst3Effect& effect, std::ostream* os) { *os << effect.name; }

// Stepped values lie well inside their steps, as in the LV2 hosts' test: Tempo 0.5023 is
// 140 bpm, 0.306 is 97 bpm; Measure 0.56 is 1/8; Filter 0.2 is 12 dB digital, 0.9 18 dB analog.
const Vst3Effect kOndrel{
    "Ondrel",
    "ondrel.vst3",
    ONDREL_VST3_BUNDLE,
    "565354515A52346F6E6472656C000000",
    "urn:ondrel:ondrel",
    ONDREL_PLUGIN,
    2,
    TapeDelay::kParameters,
    TapeDelay::kNumVst2Params,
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
       {17, 0.6f}}},
     // Host Tempo on in a session at 100 bpm: Tempo and Fine say 140.
     {"HostTempo100", {{0, 0.5023f}, {3, 0.08f}, {4, 0.6f}, {9, 0.14f}, {18, 1.0f}}, "100"},
     // A change in the session's tempo map moves the echoes after it.
     {"HostTempoMap", {{3, 0.08f}, {4, 0.6f}, {9, 0.14f}, {18, 1.0f}}, "120,60@1"},
     // Presets whose echoes reach every part of the engine: the analog filter in the loop, and
     // an auto-panned line.
     {"PresetAnalogDubEcho", {}, "", "Analog Dub Echo"},
     {"PresetWideTriangleTapeEcho", {}, "", "Wide Triangle Tape Echo"}}};

const Vst3Effect kOndrelLite{
    "OndrelLite",
    "lite.vst3",
    ONDREL_LITE_VST3_BUNDLE,
    "565354515A52356F6E6472656C6C6974",
    "urn:ondrel:ondrel-lite",
    ONDREL_LITE_PLUGIN,
    1,
    TapeDelayCI::kParameters,
    TapeDelayCI::kNumVst2Params,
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
      {{0, 0.306f}, {3, 0.2097f}, {4, 0.85f}, {5, 0.6f}, {6, 0.9f}, {7, 0.2f}, {8, 0.8f}}},
     {"HostTempo100", {{0, 0.5023f}, {3, 0.08f}, {4, 0.7f}, {9, 1.0f}}, "100"},
     {"HostTempoMap", {{3, 0.08f}, {4, 0.7f}, {9, 1.0f}}, "120,60@1"},
     {"PresetAnalogDubEcho", {}, "", "Analog Dub Echo"},
     {"PresetTelephoneEcho", {}, "", "Telephone Echo"}}};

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

// An LV2 control takes the port value: the number a stepped parameter shows.
double lv2Value(const Vst3Effect& effect, const Setting& setting) {
    return lv2::portValue(effect.parameters[setting.index], setting.value);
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
                "VST3_PATH=" + vst3Folder};
    }

    CommandResult scan(const std::string& bundle) const {
        std::vector<std::string> arguments = ardourEnvironment();
        arguments.insert(arguments.end(), {"LD_LIBRARY_PATH=" ARDOUR_LIBRARY_DIR,
                                           ARDOUR_VST3_SCANNER, "--verbose", bundle});
        return runCommand("env", arguments, folder.path());
    }

    // Ardour's render of Ardour's own noise through the plug-in, against ondrel-render's VST 2
    // render of the same input at the same settings, sample for sample.
    void rendersAsOndrelRenderDoes(const Vst3Effect& effect, const Settings& settings,
                                   const std::string& plugin,
                                   double (*ardourValueOf)(const Vst3Effect&, const Setting&),
                                   const std::vector<std::string>& environment) {
        SCOPED_TRACE(settings.name);
        std::vector<std::string> lua = ardourEnvironment();
        lua.insert(lua.end(), environment.begin(), environment.end());
        lua.insert(lua.end(), {ARDOUR_LUA, ARDOUR_RENDER_SCRIPT,
                               folder / ("session" + std::to_string(++session)), plugin,
                               std::to_string(kInputFrames), std::to_string(kOutputFrames)});
        std::vector<std::string> render{
            "--plugin", settings.follows() ? effect.vst3Name : effect.vst2,
            "--tail",   "0",
            "--block",  std::to_string(kArdourBlock)};
        if (!settings.tempo.empty()) {
            lua.push_back("tempo=" + settings.tempo);
            render.insert(render.end(), {"--tempo", settings.tempo});
        }
        if (settings.preset) {
            lua.push_back(std::string("preset=") + settings.preset);
            render.insert(render.end(), {"--preset", settings.preset});
        }
        for (const Setting& s : settings.values) {
            lua.push_back(std::to_string(s.index) + "=" + text(ardourValueOf(effect, s)));
            // Host Tempo is not among the VST 2 build's parameters: --tempo stands for it and
            // sets Tempo and Fine (0 and 1), which the session's tempo overrides.
            const bool followsTheSession = !settings.tempo.empty() && s.index <= 1;
            if ((s.index < effect.numVst2Params || settings.follows()) && !followsTheSession)
                render.insert(render.end(),
                              {"--set", std::to_string(s.index) + "=" + text(s.value)});
        }
        const CommandResult ardour = runCommand("env", lua, folder.path());
        ASSERT_EQ(ardour.exitStatus, 0) << ardour.out << ardour.err;
        if (settings.preset) {
            ASSERT_EQ(linesAfter(ardour.out, "preset "),
                      std::vector<std::string>{settings.preset})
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
                const float sample = got.samples[std::size_t(i)];
                // Through a tempo change, where one run left a stretch of its rings unwritten
                // that the other wrote with the engine's bias alone, the outputs differ by that
                // bias (1e-35 a sample): every echo is where the other run has it.
                if (settings.follows())
                    ASSERT_LE(std::fabs(sample - want), kBiasLevel)
                        << "frame " << i << ": " << sample << " vs " << want;
                else
                    ASSERT_EQ(std::memcmp(&sample, &want, sizeof want), 0)
                        << "frame " << i << ": " << sample << " vs " << want;
            }
        }
    }

    int session = 0;

    std::string bundleCopy(const Vst3Effect& effect) const {
        return (fs::path(vst3Folder) / fs::path(effect.bundle).filename()).string();
    }

    const TemporaryFolder folder;
    const std::string home = folder / "home";
    const std::string vst3Folder = folder / "vst3";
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
    for (const Vst3Effect* each : {&kOndrel, &kOndrelLite}) {
        const CommandResult scanned = scan(bundleCopy(*each));
        ASSERT_EQ(scanned.exitStatus, 0) << scanned.out << scanned.err;
    }
    for (const Settings& settings : effect.settings)
        rendersAsOndrelRenderDoes(effect, settings, effect.classId, ardourValue, {});
}

// The LV2 bundles in the same sessions, found through LV2_PATH, their controls set to port
// values.
TEST_P(ArdourVst3Session, Lv2BundleRendersAsOndrelRenderDoes) {
    const Vst3Effect& effect = GetParam();
    for (const Settings& settings : effect.settings)
        rendersAsOndrelRenderDoes(effect, settings, effect.lv2Uri, lv2Value,
                                  {"LV2_PATH=" ONDREL_LV2_BUNDLES});
}

INSTANTIATE_TEST_SUITE_P(Bundles, ArdourVst3Session, ::testing::Values(kOndrel, kOndrelLite),
                         [](const ::testing::TestParamInfo<Vst3Effect>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
}  // namespace ondrel::testing
