// ondrel-render with plug-ins other than ours: a stand-in that asks the host everything, and
// Debian's plug-ins that report a latency.
#include <gtest/gtest.h>
#include <sndfile.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <regex>
#include <string>

#include "RenderCommand.h"
#include "SoundFiles.h"

namespace {

using namespace ondrel::testing;

constexpr int kFloatWav = SF_FORMAT_WAV | SF_FORMAT_FLOAT;
constexpr long kClickFrame = 1000;

Sound clickAt(int sampleRate, long frames, long at, float level) {
    Sound sound = impulse(1, sampleRate, frames, {});
    sound.samples[at] = level;
    return sound;
}

long loudestFrame(const Sound& sound) {
    long loudest = 0;
    for (long f = 0; f < sound.frames(); ++f) {
        if (std::fabs(sound.at(f, 0)) > std::fabs(sound.at(loudest, 0))) loudest = f;
    }
    return loudest;
}

// The stand-in delays its input by 64 frames, reports that at resume and asks for MIDI.
TEST(OtherPlugin, LatencyIsCompensatedAndMidiWarnedAbout) {
    TemporaryFolder folder;
    writeSound(folder / "in.wav", clickAt(44100, 4410, kClickFrame, 0.5f), kFloatWav);
    const auto result =
        runRender({"--plugin", FAKE_ASKS_HOST, "--block", "16", "--tail", "0", "in.wav", "out.wav"},
                  folder.path());
    ASSERT_EQ(result.exitStatus, 0) << result.err;
    EXPECT_EQ(
        result.err,
        "ondrel-render: the plug-in has 2 inputs, the file 1 channel: it feeds inputs 1 and 2\n"
        "ondrel-render: the plug-in asks for MIDI; it gets no notes here\n");
    const Sound out = readSound(folder / "out.wav");
    EXPECT_EQ(out.frames(), 4410);
    EXPECT_EQ(loudestFrame(out), kClickFrame);
    EXPECT_EQ(out.at(kClickFrame, 0), 0.5f);
}

// A plug-in that gives no tail size rings out for 2 s of quiet after the input, plus 0.1 s, and
// that is said;
// its latency adds to the tail, so the click it still holds at the input's end comes out.
TEST(OtherPlugin, QuietWindowWithoutATailSizeIsTwoSeconds) {
    TemporaryFolder folder;
    writeSound(folder / "in.wav", clickAt(44100, 4410, 4409, 0.5f), kFloatWav);
    const auto result = runRender({"--plugin", FAKE_ASKS_HOST, "in.wav", "out.wav"}, folder.path());
    ASSERT_EQ(result.exitStatus, 0) << result.err;
    EXPECT_NE(result.err.find("ondrel-render: the plug-in does not say how long it rings; the "
                              "tail ended after 2 s of quiet, which cuts echoes further apart "
                              "(--tail SECONDS renders exactly that long)\n"),
              std::string::npos)
        << result.err;
    const Sound out = readSound(folder / "out.wav");
    EXPECT_EQ(out.frames(), 4410 + 2 * 44100 + 4410);
    EXPECT_EQ(out.at(4409, 0), 0.5f);
}

constexpr const char* kZamDelay = "/usr/lib/vst/ZamDelay-vst.so";

struct SyncCase {
    const char* what;
    const char* tempo;
    double echoSeconds;
};

void PrintTo(const SyncCase& c, std::ostream* os) { *os << c.what; }

class TempoSync : public testing::TestWithParam<SyncCase> {};

// ZamDelay synced to the host asks for the time on every block; its default Divisor is a
// quarter note. Without a tempo from the host it would fall back to its free 160 ms.
TEST_P(TempoSync, ThirdPartyDelayFollowsTheTempoOption) {
    if (access(kZamDelay, R_OK) != 0) GTEST_SKIP() << "zam-plugins is not installed";
    TemporaryFolder folder;
    writeSound(folder / "in.wav", clickAt(44100, 30000, 0, 0.5f), kFloatWav);
    const auto result =
        runRender({"--plugin", kZamDelay, "--set", "Sync BPM=1", "--set-text", "Dry/Wet=1",
                   "--tempo", GetParam().tempo, "--tail", "0", "in.wav", "out.wav"},
                  folder.path());
    ASSERT_EQ(result.exitStatus, 0) << result.err;
    EXPECT_NEAR(double(loudestFrame(readSound(folder / "out.wav"))),
                GetParam().echoSeconds * 44100.0, 4.0);
}

INSTANTIATE_TEST_SUITE_P(Cases, TempoSync,
                         testing::Values(SyncCase{"At100", "100", 0.6},
                                         SyncCase{"At150", "150", 0.4},
                                         SyncCase{"Default120", "120", 0.5}),
                         [](const auto& info) { return std::string(info.param.what); });

class FineNumberText : public testing::TestWithParam<const char*> {};

// Its Time shows milliseconds with six decimals: the nearest value is found between the steps
// of the first scan, through its VST 2 and its VST 3 build alike.
TEST_P(FineNumberText, FindsTheNearestValue) {
    if (access(GetParam(), R_OK) != 0) GTEST_SKIP() << "zam-plugins is not installed";
    const auto result =
        runRender({"--list", "--plugin", GetParam(), "--set-text", "Time=250 ms"}, ".");
    ASSERT_EQ(result.exitStatus, 0) << result.err;
    std::smatch shown;
    ASSERT_TRUE(
        std::regex_search(result.out, shown, std::regex(R"(\n\s*\d+\s+Time\s+\S+\s+(\S+)\s+ms)")))
        << result.out;
    EXPECT_NEAR(std::stod(shown[1]), 250.0, 0.01);
}

INSTANTIATE_TEST_SUITE_P(ZamDelay, FineNumberText,
                         testing::Values(kZamDelay, "/usr/lib/vst3/ZamDelay.vst3"),
                         [](const auto& info) { return info.index == 0 ? "Vst2" : "Vst3"; });

struct TailSizeCase {
    const char* what;
    int sampleRate;
    long framesOut;
    const char* err;
};

void PrintTo(const TailSizeCase& c, std::ostream* os) { *os << c.what; }

class AnsweredTailSize : public testing::TestWithParam<TailSizeCase> {};

// The stand-in answers a tail size of 100000 frames: the quiet window is that plus 0.1 s, unless
// 30 s end the tail first, which is then reported.
TEST_P(AnsweredTailSize, SetsTheQuietWindow) {
    const auto& c = GetParam();
    TemporaryFolder folder;
    writeSound(folder / "in.wav", clickAt(c.sampleRate, 1000, 10, 0.5f), kFloatWav);
    const auto result = runRender(
        {"--plugin", FAKE_ASKS_HOST, "--set", "1=0.1", "in.wav", "out.wav"}, folder.path());
    ASSERT_EQ(result.exitStatus, 0) << result.err;
    EXPECT_EQ(readSound(folder / "out.wav").frames(), c.framesOut);
    EXPECT_EQ(
        result.err,
        std::string(
            "ondrel-render: the plug-in has 2 inputs, the file 1 channel: it feeds inputs 1 and 2\n"
            "ondrel-render: the plug-in asks for MIDI; it gets no notes here\n") +
            c.err);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AnsweredTailSize,
    testing::Values(TailSizeCase{"WithinTheLongestTail", 8000, 1000 + 100000 + 800, ""},
                    TailSizeCase{"BeyondTheLongestTail", 2000, 1000 + 30 * 2000,
                                 "ondrel-render: the output had not gone quiet when the tail "
                                 "reached 30 s; it is cut there (--tail SECONDS renders "
                                 "longer)\n"}),
    [](const auto& info) { return std::string(info.param.what); });

struct LatencyCase {
    const char* what;
    const char* path;
    int sampleRate;
    int blockSize;
};

void PrintTo(const LatencyCase& c, std::ostream* os) { *os << c.what; }

class ReportedLatency : public testing::TestWithParam<LatencyCase> {};

// These report their look-ahead in their first block (LSP's limiter: 5 ms, with IOChanged;
// ZaMaximX2: 480 frames, without): the click must come out where it went in.
TEST_P(ReportedLatency, OutputLinesUpWithTheInput) {
    const auto& c = GetParam();
    if (access(c.path, R_OK) != 0) GTEST_SKIP() << c.path << " is not installed";
    // LSP's plug-ins keep a few blocks allocated after they are closed; a sanitized build would
    // blame the renderer for them. (No effect on other builds.)
    setenv("LSAN_OPTIONS", "detect_leaks=0", 1);
    TemporaryFolder folder;
    writeSound(folder / "in.wav", clickAt(c.sampleRate, 8000, kClickFrame, 0.5f), kFloatWav);
    const auto result = runRender({"--plugin", c.path, "--block", std::to_string(c.blockSize),
                                   "--tail", "0", "in.wav", "out.wav"},
                                  folder.path());
    ASSERT_EQ(result.exitStatus, 0) << result.err;
    const Sound out = readSound(folder / "out.wav");
    EXPECT_EQ(out.frames(), 8000);
    EXPECT_EQ(loudestFrame(out), kClickFrame);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ReportedLatency,
    testing::Values(LatencyCase{"LspLimiterAt44100", "/usr/lib/vst/lsp-plugins/limiter-mono.so",
                                44100, 512},
                    LatencyCase{"LspLimiterAt48000BlockBelowTheLatency",
                                "/usr/lib/vst/lsp-plugins/limiter-mono.so", 48000, 100},
                    LatencyCase{"ZamMaximiser", "/usr/lib/vst/ZaMaximX2-vst.so", 44100, 4096},
                    LatencyCase{"ZamMaximiserVst3", "/usr/lib/vst3/ZaMaximX2.vst3", 44100, 4096}),
    [](const auto& info) { return std::string(info.param.what); });

// The stand-in says 2000 frames when switched on and 100 from its second block: the first block
// has gone as latency by then, and nothing more is left out.
TEST(OtherPlugin, LatencyThatShrinksAfterTheFirstBlockIsFollowedSafely) {
    TemporaryFolder folder;
    writeSound(folder / "in.wav", clickAt(44100, 4410, kClickFrame, 0.5f), kFloatWav);
    const auto result = runRender(
        {"--plugin", FAKE_SHRINKS_LATENCY, "--tail", "0", "in.wav", "out.wav"}, folder.path());
    ASSERT_EQ(result.exitStatus, 0) << result.err;
    const Sound out = readSound(folder / "out.wav");
    EXPECT_EQ(out.frames(), 4410 - 512 + 100);
    EXPECT_EQ(loudestFrame(out), kClickFrame - 512);
}

struct RoutingCase {
    const char* what;
    int fileChannels;
    std::vector<float> outputLevels;  // the stand-in's four outputs repeat its four inputs
    const char* err;
};

void PrintTo(const RoutingCase& c, std::ostream* os) { *os << c.what; }

class InputRouting : public testing::TestWithParam<RoutingCase> {};

// File channel c holds 0.1 (c + 1) throughout.
TEST_P(InputRouting, FileChannelsFeedTheFirstInputsAndSilenceTheRest) {
    const auto& c = GetParam();
    TemporaryFolder folder;
    Sound in = impulse(c.fileChannels, 44100, 1000, {});
    for (long f = 0; f < in.frames(); ++f) {
        for (int ch = 0; ch < c.fileChannels; ++ch) {
            in.samples[std::size_t(f * c.fileChannels + ch)] = 0.1f * float(ch + 1);
        }
    }
    writeSound(folder / "in.wav", in, kFloatWav);
    const auto result =
        runRender({"--plugin", FAKE_ROUTES, "--tail", "0", "in.wav", "out.wav"}, folder.path());
    ASSERT_EQ(result.exitStatus, 0) << result.err;
    EXPECT_EQ(result.err, c.err);
    const Sound out = readSound(folder / "out.wav");
    ASSERT_EQ(out.channels, 4);
    std::vector<float> levels;
    for (int ch = 0; ch < out.channels; ++ch) levels.push_back(out.at(500, ch));
    EXPECT_EQ(levels, c.outputLevels);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, InputRouting,
    testing::Values(
        RoutingCase{"Mono",
                    1,
                    {0.1f, 0.1f, 0.0f, 0.0f},
                    "ondrel-render: the plug-in has 4 inputs, the file 1 channel: it feeds inputs "
                    "1 and 2, the other 2 inputs hear silence\n"},
        RoutingCase{"Stereo",
                    2,
                    {0.1f, 0.2f, 0.0f, 0.0f},
                    "ondrel-render: the plug-in has 4 inputs, the file 2 channels: they feed "
                    "inputs 1 and 2, the other 2 inputs hear silence\n"},
        RoutingCase{"AsManyAsInputs", 4, {0.1f, 0.2f, 0.3f, 0.4f}, ""},
        RoutingCase{"MoreThanInputs",
                    6,
                    {0.1f, 0.2f, 0.3f, 0.4f},
                    "ondrel-render: the plug-in has 4 inputs, the file 6 channels: channels 1 to "
                    "4 feed them, the other 2 are left out\n"}),
    [](const auto& info) { return std::string(info.param.what); });

// The stand-in marks every frame of a block shorter than its block size; neither the input's
// last block (1000 = 512 + 488) nor the tail's (441 frames) may be one.
TEST(OtherPlugin, EveryBlockIsWhole) {
    TemporaryFolder folder;
    Sound in = impulse(1, 44100, 1000, {});
    std::fill(in.samples.begin(), in.samples.end(), 0.5f);
    writeSound(folder / "in.wav", in, kFloatWav);
    const auto result = runRender(
        {"--plugin", FAKE_WHOLE_BLOCKS, "--tail", "0.01", "in.wav", "out.wav"}, folder.path());
    ASSERT_EQ(result.exitStatus, 0) << result.err;
    const Sound out = readSound(folder / "out.wav");
    ASSERT_EQ(out.frames(), 1000 + 441);
    for (long f = 0; f < out.frames(); ++f) {
        ASSERT_EQ(out.at(f, 0), f < 1000 ? 0.25f : 0.0f) << "frame " << f;
    }
}

// The stand-in names its programs only when asked by index; its parameters Gain, Mix=Dry, Gain.
TEST(OtherPlugin, ListingNamesProgramsByIndexAndMarksTheCurrentOne) {
    const auto result = runRender(
        {"--list", "--plugin", FAKE_DESCRIBED, "--program", "1", "--set", "Mix\\=Dry=0.25"}, ".");
    ASSERT_EQ(result.exitStatus, 0) << result.err;
    EXPECT_NE(result.out.find("programs (current 1):\n    0  Warm\n    1* Bright\n    2  Dark\n"),
              std::string::npos)
        << result.out;
    EXPECT_TRUE(std::regex_search(result.out, std::regex(R"(\n\s*1\s+Mix=Dry\s+0\.250000\s)")))
        << result.out;
}

struct AmbiguityCase {
    const char* what;
    const char* plugin;
    std::string assignment;
    std::string message;
};

void PrintTo(const AmbiguityCase& c, std::ostream* os) { *os << c.what; }

class AmbiguousName : public testing::TestWithParam<AmbiguityCase> {};

TEST_P(AmbiguousName, IsAnErrorListingTheIndices) {
    const auto& c = GetParam();
    if (access(c.plugin, R_OK) != 0) GTEST_SKIP() << c.plugin << " is not installed";
    const auto result = runRender({"--list", "--plugin", c.plugin, "--set", c.assignment}, ".");
    EXPECT_EQ(result.exitStatus, 2);
    EXPECT_EQ(result.err, "ondrel-render: " + c.message + " (see --help)\n");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AmbiguousName,
    testing::Values(AmbiguityCase{"StandIn", FAKE_DESCRIBED, "gain=0.5",
                                  "parameter 'gain' is ambiguous: 2 parameters have that name; "
                                  "give the index instead (0, 2)"},
                    AmbiguityCase{"ZamMultibandCompressor", "/usr/lib/vst/ZaMultiCompX2-vst.so",
                                  "Crossover freq=0.5",
                                  "parameter 'Crossover freq' is ambiguous: 2 parameters have "
                                  "that name; give the index instead (18, 19)"}),
    [](const auto& info) { return std::string(info.param.what); });

}  // namespace
