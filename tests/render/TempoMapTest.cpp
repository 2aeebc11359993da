// --tempo as a map: the first tempo, then later ones at their moments. Every format's plug-in
// gets, at each block's start, the tempo there and the quarter notes played until then; a map
// that is not one is a usage error.
#include <gtest/gtest.h>
#include <sndfile.h>

#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "RenderCommand.h"
#include "SoundFiles.h"
#include "Transport.h"

namespace {

using namespace ondrel::testing;

constexpr int kRate = 44100;
constexpr int kBlock = 512;

std::map<std::string, std::string> reportIn(const std::string& file) {
    std::map<std::string, std::string> report;
    std::ifstream in(file);
    for (std::string name, value; in >> name >> value;) report[name] = value;
    return report;
}

// A probe that notes the transport of the last block it processed, and the keys it notes it by.
struct Probe {
    const char* name;
    const char* plugin;
    const char* report;
    const char* seconds;  // the block's start, in seconds ("") or in samples
    const char* samples;
    const char* tempo;
    const char* quarters;
};

const Probe kProbes[] = {
    {"Clap", PROBE_CLAP_RECORDS, "clap-probe.txt", "last-seconds", "", "last-tempo", "last-beats"},
    {"Vst3", PROBE_VST3_RECORDS, "vst3-probe.txt", "", "last-samples", "last-tempo",
     "last-quarters"},
};

class TempoMap : public testing::TestWithParam<Probe> {};

struct MapCase {
    const char* text;
    std::vector<ondrel::host::TempoChange> changes;
};

TEST_P(TempoMap, ReachesThePlugInAtEveryBlock) {
    const Probe& p = GetParam();
    const MapCase cases[] = {
        {"90", {}},
        {"90,140@0.5", {{0.5, 140.0}}},
        {"90,140@0.5,60@1.25", {{0.5, 140.0}, {1.25, 60.0}}},
    };
    for (const MapCase& c : cases) {
        SCOPED_TRACE(c.text);
        TemporaryFolder folder;
        writeSound(folder / "in.wav", impulse(1, kRate, 2 * kRate, {}),
                   SF_FORMAT_WAV | SF_FORMAT_FLOAT);
        const auto result =
            runRender({"--plugin", p.plugin, "--tempo", c.text, "--tail", "0", "in.wav", "out.wav"},
                      folder.path());
        ASSERT_EQ(result.exitStatus, 0) << result.err;
        auto report = reportIn(folder / p.report);
        const double seconds =
            *p.seconds ? std::stod(report[p.seconds]) : std::stod(report[p.samples]) / kRate;
        // The last block of two seconds in blocks of kBlock frames.
        EXPECT_NEAR(seconds, double((2 * kRate - 1) / kBlock * kBlock) / kRate, 1e-9);
        const ondrel::host::Transport map{90.0, 4, 4, c.changes};
        EXPECT_EQ(std::stod(report[p.tempo]), map.tempoAt(seconds));
        EXPECT_NEAR(std::stod(report[p.quarters]), map.quartersAt(seconds), 1e-9);
    }
}

INSTANTIATE_TEST_SUITE_P(Formats, TempoMap, testing::ValuesIn(kProbes),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(TempoMap, NotAMapIsAUsageError) {
    for (const char* tempi : {"120,abc", "120,90", "120,90@5,100@3", "120,90@5,100@5", "0", "-30",
                              "120,0@2", "120,-90@2", "120,90@-1", "120,", ""}) {
        SCOPED_TRACE(tempi);
        const auto result = runRender({"--list", "--tempo", tempi}, ".");
        EXPECT_EQ(result.exitStatus, 2);
        EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1) << result.err;
    }
}

}  // namespace
