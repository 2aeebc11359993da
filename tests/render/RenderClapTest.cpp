// ondrel-render through CLAP plug-ins: our own builds by their short names, and Debian's
// zam-plugins, whose CLAP and VST 2 builds must render the same file alike.
#include <gtest/gtest.h>
#include <sndfile.h>
#include <unistd.h>

#include <regex>
#include <string>
#include <vector>

#include "RenderCommand.h"
#include "SoundFiles.h"

namespace {

using namespace ondrel::testing;

constexpr int kFloatWav = SF_FORMAT_WAV | SF_FORMAT_FLOAT;

// A click, then noise: transients and a steady signal for the delays, filters and compressors.
Sound testInput() {
    Sound sound = impulse(1, 44100, 44100, {0});
    uint32_t seed = 7u;
    for (long f = 22050; f < sound.frames(); ++f) {
        seed = seed * 1664525u + 1013904223u;
        sound.samples[std::size_t(f)] = float(int32_t(seed >> 8) - (1 << 23)) / float(1 << 25);
    }
    return sound;
}

std::vector<float> renderedBy(const std::string& plugin, const std::vector<std::string>& options) {
    TemporaryFolder folder;
    writeSound(folder / "in.wav", testInput(), kFloatWav);
    std::vector<std::string> arguments = {"--plugin", plugin};
    arguments.insert(arguments.end(), options.begin(), options.end());
    arguments.insert(arguments.end(), {"in.wav", "out.wav"});
    const auto result = runRender(arguments, folder.path());
    EXPECT_EQ(result.exitStatus, 0) << plugin << ": " << result.err;
    if (result.exitStatus != 0) return {};
    return readSound(folder / "out.wav").samples;
}

struct OwnCase {
    const char* what;
    const char* vst;
    const char* clap;
    std::vector<std::string> options;
};

void PrintTo(const OwnCase& c, std::ostream* os) { *os << c.what; }

class OwnClap : public ::testing::TestWithParam<OwnCase> {};

// The same texts and values name the same settings, and the tail is our own effects' rule in
// both.
TEST_P(OwnClap, RendersAsTheVstBuild) {
    const auto& c = GetParam();
    const std::vector<float> vst = renderedBy(c.vst, c.options);
    ASSERT_FALSE(vst.empty());
    EXPECT_EQ(renderedBy(c.clap, c.options), vst);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, OwnClap,
    ::testing::Values(OwnCase{"OndrelDefaults", "ondrel", "ondrel.clap", {}},
                      OwnCase{"OndrelSetByText",
                              "ondrel",
                              "ondrel.clap",
                              {"--set-text", "Delay 1=1", "--set-text", "Feedback 1=80%",
                               "--set-text", "Filter=12 dB analog", "--set-text",
                               "High Cutoff=2.0 kHz", "--tempo", "97.5", "--block", "100"}},
                      // A VST value of a stepped parameter names the same step for the CLAP build.
                      OwnCase{"OndrelSetByValue",
                              "ondrel",
                              "ondrel.clap",
                              {"--set", "Filter=0.8", "--set", "Pan 1=0.9", "--set", "Wave 1=0.95",
                               "--set", "Measure=0.3", "--set", "Speed 1=0.5", "--set",
                               "Delay 2=0.77", "--set", "Tempo=0.999"}},
                      OwnCase{"LiteDefaults", "lite", "lite.clap", {}},
                      OwnCase{"LiteSetByText",
                              "lite",
                              "lite.clap",
                              {"--set-text", "Measure=1/8", "--set-text", "Feedback=55%", "--set",
                               "Mix=0.25", "--tempo", "140"}}),
    [](const auto& info) { return std::string(info.param.what); });

TEST(OwnClap, ListsItsParametersWithTheBypass) {
    const auto result = runRender({"--list", "--plugin", "lite.clap"}, ".");
    ASSERT_EQ(result.exitStatus, 0) << result.err;
    EXPECT_TRUE(
        std::regex_search(result.out, std::regex(R"(\n\s*2\s+Measure\s+0\.800000\s+1/4\s)")))
        << result.out;
    EXPECT_TRUE(std::regex_search(result.out,
                                  std::regex(R"(\n\s*9\s+Host Tempo\s+0\.000000\s+Off\s)")))
        << result.out;
    EXPECT_TRUE(std::regex_search(result.out, std::regex(R"(\n\s*10\s+Bypass\s+0\.000000\s+Off\s)")))
        << result.out;
}

struct ZamCase {
    const char* what;
    const char* name;  // as the files are named
    std::vector<std::string> settings;
};

void PrintTo(const ZamCase& c, std::ostream* os) { *os << c.what; }

class ZamClap : public ::testing::TestWithParam<ZamCase> {};

// The VST 2 builds turn a 0..1 value into the plain value in single precision, our CLAP host in
// double: values that are exact binary fractions give the same plain value either way, so the
// settings use those (0.6 gives ZamComp a threshold of -24 in one and -23.999998 in the other).
TEST_P(ZamClap, RendersAsItsVstBuild) {
    const auto& c = GetParam();
    const std::string clap = std::string("/usr/lib/clap/") + c.name + ".clap";
    const std::string vst = std::string("/usr/lib/vst/") + c.name + "-vst.so";
    if (access(clap.c_str(), R_OK) != 0 || access(vst.c_str(), R_OK) != 0)
        GTEST_SKIP() << "zam-plugins is not installed";
    const std::vector<float> expected = renderedBy(vst, c.settings);
    ASSERT_FALSE(expected.empty());
    EXPECT_EQ(renderedBy(clap, c.settings), expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ZamClap,
    ::testing::Values(ZamCase{"DelayDefaults", "ZamDelay", {}},
                      ZamCase{
                          "DelaySet",
                          "ZamDelay",
                          {"--set", "Feedback=0.625", "--set", "Time=0.0625", "--set", "LPF=0.5",
                           "--set", "Dry/Wet=0.75", "--set", "Divisor=0.75", "--set", "Invert=1"}},
                      ZamCase{"CompressorDefaults", "ZamComp", {}},
                      ZamCase{"CompressorSet",
                              "ZamComp",
                              {"--set", "Threshold=0.75", "--set", "Ratio=0.5", "--set",
                               "Attack=0.25", "--set", "Makeup=0.375", "--set", "Knee=0.5"}},
                      ZamCase{"EqualiserDefaults", "ZamEQ2", {}},
                      ZamCase{"EqualiserSet",
                              "ZamEQ2",
                              {"--set", "Boost/Cut 1=0.875", "--set", "Bandwidth 1=0.25", "--set",
                               "Frequency 1=0.25", "--set", "Boost/Cut 2=0.375"}}),
    [](const auto& info) { return std::string(info.param.what); });

}  // namespace

namespace {

// ZaMaximX2.clap calls the host's latency extension without asking whether it is there: with
// no host extensions it crashed, and the render with it.
TEST(ZamClapHost, OffersTheExtensionsAPluginTakesForGranted) {
    const std::string clap = "/usr/lib/clap/ZaMaximX2.clap";
    if (access(clap.c_str(), R_OK) != 0) GTEST_SKIP() << "zam-plugins is not installed";
    TemporaryFolder folder;
    writeSound(folder / "in.wav", testInput(), kFloatWav);
    const auto result =
        runRender({"--plugin", clap, "--tail", "0.5", "in.wav", "out.wav"}, folder.path());
    EXPECT_EQ(result.exitStatus, 0) << result.err;
    EXPECT_EQ(readSound(folder / "out.wav").frames(), testInput().frames() + 22050);
}

}  // namespace
