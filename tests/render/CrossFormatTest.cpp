// zam-plugins' VST 2, VST 3 and CLAP builds of the same effect render the same file alike,
// within float rounding: at their defaults and at two settings each (one a stepped choice set
// by its text), from a mono and a stereo file, and ZamDelay's Sync BPM at three tempos and a
// map of two.
#include <gtest/gtest.h>
#include <sndfile.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <tuple>
#include <vector>

#include "RenderCommand.h"
#include "SoundFiles.h"

namespace {

using namespace ondrel::testing;

// Float rounding: today the builds agree bit for bit, but each does its own parameter arithmetic.
constexpr float kRounding = 1e-5f;

enum Formats { kAll, kWithBuses };

struct FormatCase {
    const char* what;
    const char* name;
    std::vector<std::string> settings;
    // ZamComp's VST 2 build has two inputs and no word of which is its side chain, so a file
    // feeds both (the VST 2 input rule); its VST 3 and CLAP builds keep the side chain quiet.
    Formats formats = kAll;
    // The VST 2 build's own spelling, where its names are cut to 15 characters.
    std::vector<std::string> vst2Settings = {};
};

void PrintTo(const FormatCase& c, std::ostream* os) { *os << c.what; }

// A click, a tone and noise, in one or two channels that differ.
Sound testInput(int channels) {
    Sound sound = impulse(channels, 44100, 11025, {});
    uint32_t seed = 5u;
    for (long f = 0; f < sound.frames(); ++f) {
        seed = seed * 1664525u + 1013904223u;
        const float noise = float(int32_t(seed >> 8) - (1 << 23)) / float(1 << 25);
        const float tone = 0.3f * float(std::sin(0.04 * double(f)));
        sound.samples[std::size_t(f * channels)] = f == 0 ? 1.0f : tone;
        if (channels == 2) sound.samples[std::size_t(f * 2 + 1)] = tone * 0.5f + noise;
    }
    return sound;
}

std::vector<float> rendered(const std::string& plugin, const FormatCase& c, int channels) {
    TemporaryFolder folder;
    writeSound(folder / "in.wav", testInput(channels), SF_FORMAT_WAV | SF_FORMAT_FLOAT);
    std::vector<std::string> arguments = {"--plugin", plugin, "--tail", "1"};
    const bool vst2 = plugin.find("-vst.so") != std::string::npos;
    const auto& settings = vst2 && !c.vst2Settings.empty() ? c.vst2Settings : c.settings;
    arguments.insert(arguments.end(), settings.begin(), settings.end());
    arguments.insert(arguments.end(), {"in.wav", "out.wav"});
    const auto result = runRender(arguments, folder.path());
    EXPECT_EQ(result.exitStatus, 0) << plugin << ": " << result.err;
    return result.exitStatus == 0 ? readSound(folder / "out.wav").samples : std::vector<float>{};
}

class CrossFormat : public testing::TestWithParam<std::tuple<FormatCase, int>> {};

TEST_P(CrossFormat, BuildsRenderAlike) {
    const auto& [c, channels] = GetParam();
    const std::string name = c.name;
    std::vector<std::string> plugins = {"/usr/lib/vst3/" + name + ".vst3",
                                        "/usr/lib/clap/" + name + ".clap"};
    if (c.formats == kAll && (channels == 1 || name != "ZamComp")) {
        plugins.push_back("/usr/lib/vst/" + name + "-vst.so");
    }
    for (const std::string& plugin : plugins) {
        if (access(plugin.c_str(), R_OK) != 0) GTEST_SKIP() << plugin << " is not installed";
    }
    const std::vector<float> expected = rendered(plugins[0], c, channels);
    ASSERT_FALSE(expected.empty());
    for (std::size_t p = 1; p < plugins.size(); ++p) {
        const std::vector<float> other = rendered(plugins[p], c, channels);
        ASSERT_EQ(other.size(), expected.size()) << plugins[p];
        float largest = 0.0f;
        for (std::size_t i = 0; i < other.size(); ++i) {
            largest = std::max(largest, std::fabs(other[i] - expected[i]));
        }
        EXPECT_LE(largest, kRounding) << plugins[p] << " against " << plugins[0];
    }
}

// Values that are binary fractions give every build the same plain value.
INSTANTIATE_TEST_SUITE_P(
    Zam, CrossFormat,
    testing::Combine(
        testing::Values(
            FormatCase{"DelayDefaults", "ZamDelay", {}},
            FormatCase{
                "DelaySet",
                "ZamDelay",
                {"--set", "Feedback=0.625", "--set", "Time=0.0625", "--set", "Dry/Wet=0.75"}},
            FormatCase{"DelayDivisorByText",
                       "ZamDelay",
                       {"--set-text", "Divisor=4", "--set", "Feedback=0.5", "--set", "LPF=0.5"}},
            FormatCase{"DelaySyncAt100",
                       "ZamDelay",
                       {"--set", "Sync BPM=1", "--set", "Feedback=0.5", "--tempo", "100"}},
            FormatCase{"DelaySyncAt150",
                       "ZamDelay",
                       {"--set", "Sync BPM=1", "--set", "Feedback=0.5", "--tempo", "150"}},
            FormatCase{"DelaySyncAt90",
                       "ZamDelay",
                       {"--set", "Sync BPM=1", "--set", "Feedback=0.5", "--tempo", "90"}},
            // The tempo the host gives at each block: the echoes after the change follow it.
            FormatCase{"DelaySyncFollowsATempoMap",
                       "ZamDelay",
                       {"--set", "Sync BPM=1", "--set", "Feedback=0.5", "--tempo", "90,150@1"}},
            FormatCase{"CompressorDefaults", "ZamComp", {}},
            FormatCase{"CompressorSet",
                       "ZamComp",
                       {"--set", "Threshold=0.75", "--set", "Ratio=0.5", "--set", "Attack=0.25",
                        "--set", "Makeup=0.375", "--set", "Knee=0.5"}},
            FormatCase{"CompressorSideChainByText",
                       "ZamComp",
                       {"--set-text", "Sidechain=1", "--set", "Threshold=0.5"},
                       kWithBuses},
            FormatCase{"EqualiserDefaults", "ZamEQ2", {}},
            FormatCase{"EqualiserSet",
                       "ZamEQ2",
                       {"--set", "Boost/Cut 1=0.875", "--set", "Frequency 1=0.25", "--set",
                        "Bandwidth 1=0.5", "--set", "Master Gain=0.625"}},
            FormatCase{"EqualiserPeaksByText",
                       "ZamEQ2",
                       {"--set-text", "Peaks ON=1", "--set", "Boost/Cut H=0.25"}},
            FormatCase{"TubeDefaults", "ZamTube", {}},
            FormatCase{"TubeSet",
                       "ZamTube",
                       {"--set", "Mids=0.75", "--set", "Bass=0.25", "--set", "Treble=0.75"}},
            FormatCase{"TubeToneStackByText",
                       "ZamTube",
                       {"--set-text", "Tone Stack Model=JTM 45", "--set", "Bass=0.75"},
                       kAll,
                       {"--set-text", "Tone Stack Mode=JTM 45", "--set", "Bass=0.75"}}),
        testing::Values(1, 2)),
    [](const auto& info) {
        return std::string(std::get<0>(info.param).what) +
               (std::get<1>(info.param) == 1 ? "Mono" : "Stereo");
    });

}  // namespace
