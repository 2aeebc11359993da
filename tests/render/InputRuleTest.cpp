// One rule for a file's channels in every format: they reach the main input buses only, a side
// chain hears silence, and a line says where they went whenever it is not one to one.
#include <gtest/gtest.h>
#include <sndfile.h>
#include <unistd.h>

#include <cmath>
#include <string>
#include <vector>

#include "FileRenderer.h"
#include "RenderCommand.h"
#include "SoundFiles.h"

namespace {

using namespace ondrel::testing;
using ondrel::host::InputBus;

struct MappingCase {
    const char* what;
    int fileChannels;
    std::vector<InputBus> buses;
    const char* said;
};

void PrintTo(const MappingCase& c, std::ostream* os) { *os << c.what; }

class InputMapping : public testing::TestWithParam<MappingCase> {};

TEST_P(InputMapping, SaysWhereTheFileGoes) {
    const auto& c = GetParam();
    EXPECT_EQ(ondrel::render::inputMapping(c.fileChannels, c.buses), c.said);
}

const InputBus kSideChain{"Sidechain Input", 1, false};

INSTANTIATE_TEST_SUITE_P(
    Cases, InputMapping,
    testing::Values(
        MappingCase{"OneToOne", 2, {{"", 2, true}}, ""},
        MappingCase{
            "MonoBus", 2, {{"", 1, true}}, "mixing 2 input channels to mono for the plug-in"},
        // Not "the other 1 input hear silence".
        MappingCase{"OneLeftOver",
                    2,
                    {{"", 3, true}},
                    "the plug-in has 3 inputs, the file 2 channels: they feed inputs 1 and 2, the "
                    "other input hears silence"},
        MappingCase{"SideChainOnly",
                    1,
                    {{"In", 1, true}, kSideChain},
                    "the plug-in's side-chain input \"Sidechain Input\" hears silence"},
        MappingCase{"MixedAndSideChain",
                    2,
                    {{"In", 1, true}, kSideChain},
                    "mixing 2 input channels to mono for the plug-in; its side-chain input "
                    "\"Sidechain Input\" hears silence"},
        MappingCase{"TwoSideChains",
                    2,
                    {{"In", 2, true}, kSideChain, {"Key", 2, false}},
                    "the plug-in's side-chain inputs \"Sidechain Input\" and \"Key\" hear "
                    "silence"},
        // The mono and mean rules hold per main bus.
        MappingCase{"TwoMainBuses",
                    2,
                    {{"A", 1, true}, {"B", 2, true}},
                    "main input \"A\": mixing 2 input channels to mono for the plug-in"}),
    [](const auto& info) { return std::string(info.param.what); });

constexpr int kFloatWav = SF_FORMAT_WAV | SF_FORMAT_FLOAT;

// Left and right unlike each other: a tone on the left, noise on the right.
Sound stereoInput() {
    Sound sound = impulse(2, 44100, 22050, {});
    uint32_t seed = 11u;
    for (long f = 0; f < sound.frames(); ++f) {
        seed = seed * 1664525u + 1013904223u;
        sound.samples[std::size_t(2 * f)] = 0.5f * float(std::sin(0.05 * double(f)));
        sound.samples[std::size_t(2 * f + 1)] = float(int32_t(seed >> 8)) / float(1 << 24);
    }
    return sound;
}

class SideChained : public testing::TestWithParam<const char*> {};

// The CLAP builds fed a stereo file's right channel to the side chain, where it never reached
// the output: 23.5 dB off the VST 3 builds.
TEST_P(SideChained, ClapAndVst3HearTheFileOnTheMainInputAlike) {
    const std::string name = GetParam();
    const std::string clap = "/usr/lib/clap/" + name + ".clap";
    const std::string vst3 = "/usr/lib/vst3/" + name + ".vst3";
    if (access(clap.c_str(), R_OK) != 0 || access(vst3.c_str(), R_OK) != 0)
        GTEST_SKIP() << "zam-plugins is not installed";
    TemporaryFolder folder;
    writeSound(folder / "in.wav", stereoInput(), kFloatWav);
    std::vector<std::vector<float>> rendered;
    for (const std::string& plugin : {clap, vst3}) {
        const auto result =
            runRender({"--plugin", plugin, "--tail", "0.5", "in.wav", "out.wav"}, folder.path());
        ASSERT_EQ(result.exitStatus, 0) << result.err;
        EXPECT_NE(result.err.find("mixing 2 input channels to mono for the plug-in; its "
                                  "side-chain input \"Sidechain Input\" hears silence\n"),
                  std::string::npos)
            << result.err;
        rendered.push_back(readSound(folder / "out.wav").samples);
    }
    ASSERT_EQ(rendered[0].size(), rendered[1].size());
    for (std::size_t i = 0; i < rendered[0].size(); ++i) {
        ASSERT_NEAR(rendered[0][i], rendered[1][i], 1e-6f) << "sample " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(Zam, SideChained, testing::Values("ZamComp", "ZamGate", "ZamDynamicEQ"));

// --list names each bus and says what it hears.
TEST(SideChainListing, NamesTheSideChain) {
    const std::string clap = "/usr/lib/clap/ZamComp.clap";
    if (access(clap.c_str(), R_OK) != 0) GTEST_SKIP() << "zam-plugins is not installed";
    const auto result = runRender({"--list", "--plugin", clap}, ".");
    ASSERT_EQ(result.exitStatus, 0) << result.err;
    EXPECT_EQ(result.out.substr(0, result.out.find('\n')),
              "2 inputs, 1 output: main input \"Audio Input\" (1 channel): it hears the mean of "
              "the file's channels; side-chain input \"Sidechain Input\" (1 channel): it hears "
              "silence");
}

}  // namespace
