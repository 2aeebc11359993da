// The CLAP host as a plug-in sees it, through a probe of our own (tests/host/ProbeClap.cpp): the
// host extensions, thread checks, offline rendering, a transport in every block from --tempo and
// --meter, whole steps, a side chain that hears silence, and the unknown tail's rule.
#include <gtest/gtest.h>
#include <sndfile.h>

#include <cmath>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "RenderCommand.h"
#include "SoundFiles.h"

namespace {

using namespace ondrel::testing;

constexpr int kBlock = 512;
constexpr int kRate = 44100;

// The probe's report: "name value" a line.
std::map<std::string, std::string> reportIn(const std::string& folder) {
    std::map<std::string, std::string> report;
    std::ifstream file(folder + "/clap-probe.txt");
    for (std::string name, value; file >> name >> value;) report[name] = value;
    return report;
}

// Left and right unlike each other.
Sound stereoInput() {
    Sound sound = impulse(2, kRate, 22050, {});
    for (long f = 0; f < sound.frames(); ++f) {
        sound.samples[std::size_t(2 * f)] = 0.25f * float(std::sin(0.01 * double(f)));
        sound.samples[std::size_t(2 * f + 1)] = 0.125f * float(std::cos(0.03 * double(f)));
    }
    return sound;
}

class ClapProbe : public testing::Test {
  protected:
    void SetUp() override {
        writeSound(folder / "in.wav", stereoInput(), SF_FORMAT_WAV | SF_FORMAT_FLOAT);
        result = runRender({"--plugin", PROBE_CLAP_RECORDS, "--tempo", "90", "--meter", "3/4",
                            "--set", "Choice=0.3", "in.wav", "out.wav"},
                           folder.path());
        ASSERT_EQ(result.exitStatus, 0) << result.err;
        report = reportIn(folder.path());
    }

    TemporaryFolder folder;
    CommandResult result;
    std::map<std::string, std::string> report;
};

TEST_F(ClapProbe, FindsEveryHostExtension) {
    for (const char* id : {"clap.log", "clap.thread-check", "clap.params", "clap.latency",
                           "clap.tail", "clap.state", "clap.audio-ports"}) {
        EXPECT_EQ(report[id], "1") << id;
    }
    EXPECT_EQ(report["main-thread-at-init"], "1");
    EXPECT_EQ(report["audio-thread-in-blocks"], "1");
    EXPECT_EQ(report["main-thread-in-blocks"], "0");
    EXPECT_EQ(report["render-mode"], "1");  // offline
    // Its warning reaches the user, its note for developers does not.
    EXPECT_NE(result.err.find("ondrel-render: the plug-in says: probe: a warning for the user\n"),
              std::string::npos)
        << result.err;
    EXPECT_EQ(result.err.find("a note for the developers"), std::string::npos) << result.err;
}

// ZamDelay.clap with Sync BPM put its echo at 260 ms at any tempo: it got no transport.
TEST_F(ClapProbe, GetsTheTransportInEveryBlock) {
    EXPECT_EQ(report["blocks-without-transport"], "0");
    const long blocks = std::stol(report["blocks"]);
    ASSERT_GT(blocks, 100);
    // Tempo, beats, seconds, time signature, playing.
    EXPECT_EQ(report["first-flags"], "31");
    EXPECT_EQ(report["first-tempo"], "90");
    EXPECT_EQ(report["first-meter"], "3/4");
    EXPECT_EQ(report["first-beats"], "0");
    const double seconds = double((blocks - 1) * kBlock) / kRate;
    EXPECT_NEAR(std::stod(report["last-seconds"]), seconds, 1e-9);
    const double beats = seconds * 90.0 / 60.0;
    EXPECT_NEAR(std::stod(report["last-beats"]), beats, 1e-9);
    // Bars of three quarter notes.
    EXPECT_EQ(std::stol(report["last-bar"]), long(beats / 3.0));
    EXPECT_EQ(std::stod(report["last-bar-start"]), 3.0 * std::floor(beats / 3.0));
}

TEST_F(ClapProbe, GetsWholeSteps) {
    // floor(0.3 (4 + 1)) = 1.
    EXPECT_EQ(report["choice"], "1");
    EXPECT_EQ(report["fractional-choice"], "0");
}

TEST_F(ClapProbe, HearsTheFileOnTheMainPortOnly) {
    EXPECT_NE(result.err.find("ondrel-render: the plug-in's side-chain input \"Key In\" hears "
                              "silence\n"),
              std::string::npos)
        << result.err;
    const Sound in = stereoInput();
    const Sound out = readSound(folder / "out.wav");
    ASSERT_EQ(out.channels, 2);
    ASSERT_GT(out.frames(), in.frames());
    for (long f = 0; f < in.frames(); ++f) {
        ASSERT_EQ(out.at(f, 0), in.at(f, 0)) << "frame " << f;
        ASSERT_EQ(out.at(f, 1), in.at(f, 1)) << "frame " << f;
    }
}

// Without the tail extension the plug-in does not say how long it rings.
TEST_F(ClapProbe, WithoutTheTailExtensionGetsTheUnknownTail) {
    EXPECT_NE(result.err.find("the plug-in does not say how long it rings"), std::string::npos)
        << result.err;
    EXPECT_EQ(readSound(folder / "out.wav").frames(), 22050 + std::lround(2.1 * kRate));
}

}  // namespace
