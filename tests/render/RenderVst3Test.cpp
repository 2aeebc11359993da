// ondrel-render with VST 3 plug-ins: our bundles by their short names render the same files as
// the VST 2 builds, parameters are found by title or index, and another project's bundle is
// driven by its texts.
#include <gtest/gtest.h>
#include <sndfile.h>
#include <unistd.h>

#include <regex>
#include <string>
#include <vector>

#include "RenderCommand.h"
#include "Signals.h"
#include "SoundFiles.h"

namespace {

using namespace ondrel::testing;

// Drives ondrel-render through runRender and judges it by exit status, output files and listing
// text. One test, run per OwnCase, puts the same noise through both plug-in names and compares
// what readSound gives back; the other matches rows of the --list table.
constexpr int kFloatWav = SF_FORMAT_WAV | SF_FORMAT_FLOAT;

struct OwnCase {
    const char* what;
    const char* vst2;
    const char* vst3;
    // Flags and values are separate elements. Both builds get the same list, so a title or an
    // index such as 12 has to reach the same parameter in each.
    std::vector<std::string> settings;
};

void PrintTo(const OwnCase& c, std::ostream* os) { *os << c.what; }

class OwnVst3Render : public testing::TestWithParam<OwnCase> {};

// The same options give the same file, tail included.
TEST_P(OwnVst3Render, GivesTheVst2File) {
    const OwnCase& c = GetParam();
    TemporaryFolder folder;
    Sound in;
    in.samples = noise(20000);
    in.samples[0] = 1.0f;
    writeSound(folder / "in.wav", in, kFloatWav);
    std::vector<Sound> outs;
    // Both passes write out.wav in the same folder, so each result is read back before the next
    // run replaces it.
    for (const char* plugin : {c.vst2, c.vst3}) {
        std::vector<std::string> arguments = {"--plugin", plugin};
        arguments.insert(arguments.end(), c.settings.begin(), c.settings.end());
        arguments.insert(arguments.end(), {"--tempo", "97.5", "in.wav", "out.wav"});
        const auto result = runRender(arguments, folder.path());
        // Stops the test at the first failed run, so outs holds two sounds when it is indexed
        // below.
        ASSERT_EQ(result.exitStatus, 0) << plugin << ": " << result.err;
        outs.push_back(readSound(folder / "out.wav"));
    }
    // Samples are interleaved, so equal vectors alone could hide a different layout: four samples
    // are two stereo frames or four mono ones.
    EXPECT_EQ(outs[1].channels, outs[0].channels);
    // Exact comparison without tolerance; a tail one frame longer fails too.
    EXPECT_EQ(outs[1].samples, outs[0].samples);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, OwnVst3Render,
    testing::Values(OwnCase{"Ondrel",
                            "ondrel",
                            "ondrel.vst3",
                            {"--set", "Feedback 1=0.7", "--set-text", "Filter=12 dB analog",
                             "--set-text", "Low Cutoff=200 Hz", "--set", "12=0.9"}},
                    OwnCase{"Lite",
                            "lite",
                            "lite.vst3",
                            {"--set", "Mix=0.25", "--set-text", "Feedback=55%", "--set", "3=0.2"}}),
    [](const auto& info) { return std::string(info.param.what); });

TEST(Vst3Listing, ShowsTheParametersAndTheBypass) {
    const auto result = runRender({"--list", "--plugin", "lite.vst3", "--set", "Bypass=1"}, ".");
    ASSERT_EQ(result.exitStatus, 0) << result.err;
    // The leading \n ties the index to the start of a row, so 0 cannot match the end of 10.
    EXPECT_TRUE(std::regex_search(result.out, std::regex(R"(\n\s*0\s+Tempo\s+\S+\s+120\s+bpm)")))
        << result.out;
    EXPECT_TRUE(std::regex_search(result.out, std::regex(R"(\n\s*9\s+Host Tempo\s+0\.0+\s+Off)")))
        << result.out;
    EXPECT_TRUE(std::regex_search(result.out, std::regex(R"(\n\s*10\s+Bypass\s+1\.0+\s+On)")))
        << result.out;
}

}  // namespace
