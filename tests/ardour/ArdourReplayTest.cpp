// Both plug-ins driven as Ardour 7.3 drives them: the scan in a process of its own, then a
// session with the engine and interface threads, an export's end and the removal. Every answer
// and every buffer is checked, and the audio must equal what one thread renders for the same
// input and settings (on Linux ondrel-render, as a user would).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "ArdourCalls.h"
#include "BlockHandOff.h"
#include "SessionThreads.h"
#include "Signals.h"
#include "SingleThreadRender.h"

namespace ondrel::testing::ardour {
namespace {

constexpr int kBlocks = 48;
const std::vector<int> kTurnsBefore = {8, 21, 34};

struct SessionCase {
    const char* what;
    const char* path;
    std::vector<Setting> settings;  // knobs turned before playback
    std::vector<Lane> lanes;
};

void PrintTo(const SessionCase& c, std::ostream* os) { *os << c.what; }

// Line 1 sweeps between the outputs; line 2, the filter placement and the high cut are automated.
const SessionCase kOndrel{"Ondrel",
                          ONDREL_PLUGIN,
                          {{0, 0.6f},            // Tempo
                           {3, 0.0645f},         // Delay 1
                           {4, 0.7f},            // Feedback 1
                           {6, 0.8f},            // Pan 1, auto-pan
                           {7, 0.3f},            // Wave 1
                           {8, 0.2f},            // Speed 1
                           {16, 0.3f}},          // Low Cutoff
                          {{9, 0.1f, 0.35f},     // Delay 2
                           {10, 0.5f, 0.9f},     // Feedback 2
                           {11, 0.45f, 0.9f},    // Vol 2
                           {12, 0.7f, 0.2f},     // Pan 2, auto-pan touched to a fixed position
                           {13, 0.5f, 0.1f},     // Wave 2
                           {14, 0.3f, 0.7f},     // Speed 2
                           {15, 0.5f, 0.9f},     // Filter
                           {17, 0.55f, 0.2f}}};  // High Cutoff

const SessionCase kOndrelLite{"OndrelLite",
                              ONDREL_LITE_PLUGIN,
                              {{0, 0.55f},          // Tempo
                               {2, 0.6f},           // Measure
                               {4, 0.6f},           // Feedback
                               {7, 0.2f}},          // Low Cutoff
                              {{3, 0.08f, 0.5f},    // Delay
                               {5, 0.7f, 0.1f},     // Mix
                               {6, 0.4f, 0.9f},     // Filter
                               {8, 0.65f, 0.3f}}};  // High Cutoff

// The scanner's faults go to stderr, where the parent test shows them.
[[noreturn]] void scanAndExit(const char* path) {
    const Faults faults = scan(path);
    for (const std::string& fault : faults) std::fprintf(stderr, "%s\n", fault.c_str());
    std::_Exit(faults.empty() ? EXIT_SUCCESS : EXIT_FAILURE);
}

// The session's settings, then each lane at its value, as one thread would apply them.
std::vector<Setting> settingsAndLanes(const SessionCase& session) {
    std::vector<Setting> settings = session.settings;
    for (const Lane& lane : session.lanes) settings.push_back({lane.index, lane.value});
    return settings;
}

// The first frame where two equally long channels differ, or -1.
long firstDifference(const std::vector<float>& a, const std::vector<float>& b) {
    const auto differs = std::mismatch(a.begin(), a.end(), b.begin()).first;
    return differs == a.end() ? -1 : long(differs - a.begin());
}

bool soundsAfter(const std::vector<float>& channel, std::size_t frame) {
    return std::any_of(channel.begin() + std::ptrdiff_t(frame), channel.end(),
                       [](float x) { return std::fabs(x) > 1e-3f; });
}

class ArdourReplay : public ::testing::TestWithParam<SessionCase> {};

TEST_P(ArdourReplay, ScanInItsOwnProcessGetsTheAnswersAndLeavesTheBuffersAlone) {
    EXPECT_EXIT(scanAndExit(GetParam().path), ::testing::ExitedWithCode(EXIT_SUCCESS), "");
}

TEST_P(ArdourReplay, SessionGetsTheAnswersAndRendersWhatOneThreadRenders) {
    const SessionCase& session = GetParam();
    Faults interfaceFaults;
    int hostObject = 0;  // Ardour keeps its own object's address in resvd1
    const intptr_t hostPointer = reinterpret_cast<intptr_t>(&hostObject);
    auto plugin = load(session.path, hostPointer, interfaceFaults);
    ASSERT_TRUE(plugin->record().flags & vst::kFlagCanReplacing) << "Ardour refuses it";
    for (const Setting& setting : session.settings)
        plugin->setParameter(setting.index, setting.value);

    const std::vector<float> input = noise(std::size_t(kBlocks) * kPeriod);
    BlockHandOff handOff;
    Faults engineFaults;
    std::vector<std::vector<float>> rendered;
    std::thread engine([&] {
        rendered = runEngine(*plugin, input, session.lanes, kTurnsBefore, handOff);
        endExport(*plugin, engineFaults);
        handOff.finish();
    });
    const int turns = runInterface(*plugin, session.lanes, handOff, interfaceFaults);
    engine.join();
    EXPECT_EQ(turns, int(kTurnsBefore.size()));
    EXPECT_EQ(plugin->record().resvd1, hostPointer) << "resvd1 is the host's";
    removeFromTrack(std::move(plugin), interfaceFaults);
    EXPECT_EQ(interfaceFaults, Faults{});
    EXPECT_EQ(engineFaults, Faults{});

    const auto expected = renderInOneThread(session.path, settingsAndLanes(session), input);
    ASSERT_EQ(rendered.size(), expected.size());
    for (std::size_t c = 0; c < rendered.size(); ++c) {
        ASSERT_EQ(rendered[c].size(), expected[c].size()) << "channel " << c;
        EXPECT_TRUE(soundsAfter(rendered[c], std::size_t(kTurnsBefore.back()) * kPeriod))
            << "channel " << c << " is silent after the last touch: nothing to compare";
        EXPECT_EQ(firstDifference(rendered[c], expected[c]), -1) << "channel " << c;
    }
}

INSTANTIATE_TEST_SUITE_P(Plugins, ArdourReplay, ::testing::Values(kOndrel, kOndrelLite),
                         [](const auto& info) { return std::string(info.param.what); });

}  // namespace
}  // namespace ondrel::testing::ardour
