// A plug-in that does not say how long it rings gets the same tail in every format: VST 2's 0,
// VST 3's kNoTail, and CLAP without the tail extension all wait out 2 s of quiet, with a line
// that says so.
#include <gtest/gtest.h>
#include <sndfile.h>
#include <unistd.h>

#include <string>

#include "RenderCommand.h"
#include "SoundFiles.h"

namespace {

using namespace ondrel::testing;

constexpr const char* kUnknownTail = "ondrel-render: the plug-in does not say how long it rings";

long framesRenderedBy(const std::string& plugin) {
    TemporaryFolder folder;
    writeSound(folder / "in.wav", impulse(1, 44100, 441), SF_FORMAT_WAV | SF_FORMAT_FLOAT);
    const auto result = runRender(
        {"--plugin", plugin, "--set", "Feedback=0.6", "in.wav", "out.wav"}, folder.path());
    EXPECT_EQ(result.exitStatus, 0) << result.err;
    EXPECT_NE(result.err.find(kUnknownTail), std::string::npos) << plugin << ": " << result.err;
    return result.exitStatus == 0 ? readSound(folder / "out.wav").frames() : -1;
}

class UnknownTail : public testing::TestWithParam<const char*> {};

// ZamDelay.vst3 at feedback 0.6 was cut after 2 echoes, 0.1 s after the last one sounded.
TEST_P(UnknownTail, RingsAsLongAsTheVst2Build) {
    const std::string vst2 = "/usr/lib/vst/ZamDelay-vst.so";
    const std::string other = GetParam();
    if (access(vst2.c_str(), R_OK) != 0 || access(other.c_str(), R_OK) != 0)
        GTEST_SKIP() << "zam-plugins is not installed";
    const long expected = framesRenderedBy(vst2);
    ASSERT_GT(expected, 4 * 44100);
    EXPECT_EQ(framesRenderedBy(other), expected);
}

INSTANTIATE_TEST_SUITE_P(Zam, UnknownTail,
                         testing::Values("/usr/lib/vst3/ZamDelay.vst3",
                                         "/usr/lib/clap/ZamDelay.clap"));

}  // namespace
