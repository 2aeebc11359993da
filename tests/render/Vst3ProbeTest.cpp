// The VST 3 host as a plug-in sees it, through a probe of our own (tests/host/ProbeVst3.cpp):
// buses as wide as their channel counts, a side chain that hears silence, the offline process
// mode, kNoTail taken as an unknown tail, and the parameters a host must leave alone.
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

constexpr int kRate = 44100;
constexpr long kFrames = 22050;

std::map<std::string, std::string> reportIn(const std::string& folder) {
    std::map<std::string, std::string> report;
    std::ifstream file(folder + "/vst3-probe.txt");
    for (std::string name, value; file >> name >> value;) report[name] = value;
    return report;
}

// Channel c holds a tone of its own.
Sound inputOf(int channels) {
    Sound sound = impulse(channels, kRate, kFrames, {});
    for (long f = 0; f < sound.frames(); ++f) {
        for (int c = 0; c < channels; ++c) {
            sound.samples[std::size_t(f * channels + c)] =
                0.2f * float(std::sin(0.01 * double((c + 1) * f)));
        }
    }
    return sound;
}

struct BusCase {
    const char* what;
    int fileChannels;
    const char* said;  // the input mapping line
};

void PrintTo(const BusCase& c, std::ostream* os) { *os << c.what; }

class Vst3Probe : public testing::TestWithParam<BusCase> {};

// Its pointer arrays held two channels for any bus, so a wider one was read out of bounds.
TEST_P(Vst3Probe, HearsTheFileOnItsThreeChannelMainBusOnly) {
    const auto& c = GetParam();
    TemporaryFolder folder;
    const Sound in = inputOf(c.fileChannels);
    writeSound(folder / "in.wav", in, SF_FORMAT_WAV | SF_FORMAT_FLOAT);
    const auto result =
        runRender({"--plugin", PROBE_VST3_RECORDS, "in.wav", "out.wav"}, folder.path());
    ASSERT_EQ(result.exitStatus, 0) << result.err;
    EXPECT_NE(result.err.find(std::string("ondrel-render: ") + c.said + "\n"), std::string::npos)
        << result.err;
    auto report = reportIn(folder.path());
    EXPECT_EQ(report["blocks-with-other-buses"], "0");
    EXPECT_EQ(report["setup-mode"], "2");  // kOffline
    EXPECT_EQ(report["blocks-not-offline"], "0");
    EXPECT_EQ(report["side-chain-activated"], "0");

    // kNoTail: the unknown tail's 2 s of quiet and 0.1 s, and the line that says so.
    EXPECT_NE(result.err.find("the plug-in does not say how long it rings"), std::string::npos);
    const Sound out = readSound(folder / "out.wav");
    ASSERT_EQ(out.channels, 3);
    ASSERT_EQ(out.frames(), kFrames + std::lround(2.1 * kRate));
    for (long f = 0; f < in.frames(); ++f) {
        for (int ch = 0; ch < 3; ++ch) {
            const float expected = ch < c.fileChannels ? in.at(f, ch) : 0.0f;
            ASSERT_EQ(out.at(f, ch), expected) << "frame " << f << ", channel " << ch;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Vst3Probe,
    testing::Values(
        BusCase{"ThreeChannels", 3, "the plug-in's side-chain input \"Key In\" hears silence"},
        BusCase{"Stereo", 2,
                "the plug-in has 3 inputs, the file 2 channels: they feed inputs 1 and 2, the "
                "other input hears silence; its side-chain input \"Key In\" hears silence"}),
    [](const auto& info) { return std::string(info.param.what); });

struct RestrictedCase {
    const char* parameter;
    const char* restriction;
};

class Vst3ProbeParameter : public testing::TestWithParam<RestrictedCase> {};

TEST_P(Vst3ProbeParameter, IsMarkedAndRefused) {
    const auto& c = GetParam();
    TemporaryFolder folder;
    const auto listing = runRender({"--list", "--plugin", PROBE_VST3_RECORDS}, folder.path());
    ASSERT_EQ(listing.exitStatus, 0) << listing.err;
    const std::string line = listing.out.substr(listing.out.find(std::string("  ") + c.parameter));
    const std::string mark = std::string("(") + c.restriction + ", not set)";
    EXPECT_NE(line.substr(0, line.find('\n')).find(mark), std::string::npos) << listing.out;
    writeSound(folder / "in.wav", inputOf(1), SF_FORMAT_WAV | SF_FORMAT_FLOAT);
    const auto set = runRender({"--plugin", PROBE_VST3_RECORDS, "--set",
                                std::string(c.parameter) + "=1", "in.wav", "out.wav"},
                               folder.path());
    EXPECT_EQ(set.exitStatus, 2);
    EXPECT_NE(set.err.find(std::string(c.parameter) + " is the plug-in's " + c.restriction +
                           " parameter, which a host does not set"),
              std::string::npos)
        << set.err;
}

INSTANTIATE_TEST_SUITE_P(Cases, Vst3ProbeParameter,
                         testing::Values(RestrictedCase{"Meter", "read-only"},
                                         RestrictedCase{"Hidden", "hidden"},
                                         RestrictedCase{"Program", "program change"}));

}  // namespace
