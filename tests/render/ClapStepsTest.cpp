// CLAP's stepped parameters take whole numbers: --set-text lands on the step that shows the
// text, --set maps 0..1 onto the steps as VST 3 does, and the sound is the VST 3 build's.
#include <gtest/gtest.h>
#include <sndfile.h>
#include <unistd.h>

#include <cmath>
#include <regex>
#include <string>
#include <vector>

#include "RenderCommand.h"
#include "SoundFiles.h"

namespace {

using namespace ondrel::testing;

const std::string kClap = "/usr/lib/clap/ZamTube.clap";
const std::string kVst3 = "/usr/lib/vst3/ZamTube.vst3";

bool zamInstalled() { return access(kClap.c_str(), R_OK) == 0 && access(kVst3.c_str(), R_OK) == 0; }

// A tone with some of its octave, loud enough for the tube to colour it.
Sound toneInput() {
    Sound sound = impulse(1, 44100, 11025, {});
    for (long f = 0; f < sound.frames(); ++f) {
        sound.samples[std::size_t(f)] =
            float(0.4 * std::sin(0.03 * double(f)) + 0.2 * std::sin(0.06 * double(f)));
    }
    return sound;
}

std::vector<float> rendered(const std::string& plugin, const std::vector<std::string>& settings) {
    TemporaryFolder folder;
    writeSound(folder / "in.wav", toneInput(), SF_FORMAT_WAV | SF_FORMAT_FLOAT);
    std::vector<std::string> arguments = {"--plugin", plugin, "--tail", "0.1"};
    arguments.insert(arguments.end(), settings.begin(), settings.end());
    arguments.insert(arguments.end(), {"in.wav", "out.wav"});
    const auto result = runRender(arguments, folder.path());
    EXPECT_EQ(result.exitStatus, 0) << result.err;
    return result.exitStatus == 0 ? readSound(folder / "out.wav").samples : std::vector<float>{};
}

void expectAlike(const std::vector<float>& a, const std::vector<float>& b) {
    ASSERT_FALSE(a.empty());
    ASSERT_EQ(a.size(), b.size());
    for (std::size_t i = 0; i < a.size(); ++i) ASSERT_NEAR(a[i], b[i], 1e-6f) << "sample " << i;
}

class ToneStack : public testing::TestWithParam<const char*> {};

// The middle of the scanned span that showed the text lay just below the step: the plug-in
// played the previous model, 8 to 20 dB off the VST 3 build.
TEST_P(ToneStack, ChosenByTextSoundsAsTheVst3Build) {
    if (!zamInstalled()) GTEST_SKIP() << "zam-plugins is not installed";
    const std::vector<std::string> settings = {"--set-text",
                                               std::string("Tone Stack Model=") + GetParam()};
    expectAlike(rendered(kClap, settings), rendered(kVst3, settings));
}

INSTANTIATE_TEST_SUITE_P(Models, ToneStack,
                         testing::Values("Mesa Boogie Mark", "1969 Twin Reverb AA270", "JTM 45",
                                         "Soldano SLO 100", "Gibsen GS12 Reverb Rocket"));

struct StepCase {
    const char* value;
    const char* plain;  // the whole number the plug-in gets
};

class ClapSet : public testing::TestWithParam<StepCase> {};

// floor(v (S + 1)) of S + 1 = 25 models, never a fraction; the listing shows the value --set
// took and the model's number beside it.
TEST_P(ClapSet, MapsOntoWholeSteps) {
    if (!zamInstalled()) GTEST_SKIP() << "zam-plugins is not installed";
    const auto& c = GetParam();
    const auto result = runRender(
        {"--list", "--plugin", kClap, "--set", std::string("Tone Stack Model=") + c.value}, ".");
    ASSERT_EQ(result.exitStatus, 0) << result.err;
    EXPECT_TRUE(std::regex_search(
        result.out,
        std::regex(std::string(R"(\n\s*4\s+Tone Stack Model\s+\S+\s+.*\s)") + c.plain + "\n")))
        << result.out;
}

INSTANTIATE_TEST_SUITE_P(Steps, ClapSet,
                         testing::Values(StepCase{"0", "0"}, StepCase{"0.039", "0"},
                                         StepCase{"0.041", "1"}, StepCase{"0.5", "12"},
                                         StepCase{"0.99", "24"}, StepCase{"1", "24"}));

// Values on the grid, k/S, are setting k in both formats alike.
TEST(ClapSetOnTheGrid, SoundsAsTheVst3Build) {
    if (!zamInstalled()) GTEST_SKIP() << "zam-plugins is not installed";
    const std::vector<std::string> settings = {"--set", "Tone Stack Model=0.125", "--set",
                                               "Insane Boost=1"};
    expectAlike(rendered(kClap, settings), rendered(kVst3, settings));
}

}  // namespace
