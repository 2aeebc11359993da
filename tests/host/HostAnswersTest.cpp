// What the host answers a plug-in that asks: shown with a stand-in that records every answer,
// and with the time record worked out for known positions.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FakeHostAnswers.h"
#include "HostedPlugin.h"
#include "SharedLibrary.h"
#include "Transport.h"

namespace {

using ondrel::host::HostedPlugin;
using ondrel::host::HostSettings;
using namespace ondrel::vst;

// Keeps the stand-in loaded so that its answers can be read after the host has let go.
class AnswerLog {
  public:
    // Looks the function up again on each call and hands out a reference, not a copy. What it
    // refers to belongs to the loaded library, so the reference may not outlive this log.
    const FakeHostAnswers& answers() const {
        return *reinterpret_cast<const FakeHostAnswers* (*)()>(library.symbol("fakeHostAnswers"))();
    }

  private:
    // Opens the same file the host loads, relying on the loader to hand out one shared module for
    // one path, so that log and plug-in see the same record. The tests declare the log before the
    // plug-in, so it is destroyed after it.
    ondrel::host::SharedLibrary library{FAKE_ASKS_HOST};
};

// 90 bpm is 1.5 quarter notes a second. A block of 256 frames at 48000 Hz lasts about 5.33 ms, or
// 0.008 quarter notes. The time tests below count on these numbers.
HostSettings settings() {
    HostSettings s;
    s.sampleRate = 48000.0f;
    s.blockSize = 256;
    s.transport = {90.0, 3, 4, {}};
    return s;
}

// The vectors start out as zeros, so the plug-in hears silence on both inputs. Each block reuses
// the same buffers; what matters is how many blocks have run and how long they are.
void processBlocks(HostedPlugin& plugin, int blocks, int32_t frames) {
    std::vector<float> in(frames), side(frames), out(frames);
    float* inputs[] = {in.data(), side.data()};
    float* outputs[] = {out.data()};
    for (int b = 0; b < blocks; ++b) plugin.process(inputs, outputs, frames);
}

// 178 of 200 plug-ins ask the block size while their entry point runs; one of them passes the
// audio through unprocessed when it gets 0.
TEST(HostAnswers, RateAndBlockSizeFromTheEntryPointOn) {
    AnswerLog log;
    auto plugin = HostedPlugin::load(FAKE_ASKS_HOST, settings());
    EXPECT_EQ(log.answers().sampleRateAtEntry, 48000);
    EXPECT_EQ(log.answers().blockSizeAtEntry, 256);
    // Both values change after the load and before resume, so the second pair of answers can't be
    // left over from the settings the plug-in was loaded with.
    plugin->setSampleRate(96000.0f);
    plugin->setBlockSize(64);
    plugin->resume();
    EXPECT_EQ(log.answers().sampleRateAtResume, 96000);
    EXPECT_EQ(log.answers().blockSizeAtResume, 64);
}

TEST(HostAnswers, SaysWhoItIsAndWhatItCanDo) {
    AnswerLog log;
    auto plugin = HostedPlugin::load(FAKE_ASKS_HOST, settings());
    const FakeHostAnswers& answers = log.answers();
    EXPECT_EQ(answers.processLevel, 4) << "offline";
    // Wrapped in std::string so that the characters are compared and not the addresses.
    EXPECT_EQ(std::string(answers.vendor), "Ondrel");
    EXPECT_EQ(std::string(answers.product), "ondrel-render");
    EXPECT_EQ(answers.vendorVersion, 1000);
    EXPECT_EQ(answers.canDoTimeInfo, 1);
    EXPECT_EQ(answers.canDoIOChanges, 1);
    // In VST 2, -1 is a plain no, while 0 would mean that the host doesn't know.
    EXPECT_EQ(answers.canDoSendEvents, -1);
}

TEST(HostAnswers, LatencyIsReadAgainWhenThePluginSaysItChanged) {
    AnswerLog log;
    auto plugin = HostedPlugin::load(FAKE_ASKS_HOST, settings());
    EXPECT_EQ(plugin->latency(), 0);
    plugin->resume();
    EXPECT_EQ(log.answers().ioChanged, 1);
    EXPECT_EQ(plugin->latency(), kFakeLatency);
    plugin->setParameter(0, 0.25f);
    EXPECT_EQ(plugin->latency(), 250) << "no block has run since";
}

TEST(HostAnswers, WantMidiIsNoted) {
    auto plugin = HostedPlugin::load(FAKE_ASKS_HOST, settings());
    // Checked before resume as well, so a host that said yes to every plug-in would fail.
    EXPECT_FALSE(plugin->wantsMidi());
    plugin->resume();
    EXPECT_TRUE(plugin->wantsMidi());
}

// Every block gets a record of where it starts; resume starts the song again.
TEST(HostAnswers, TimeRecordForEveryBlock) {
    AnswerLog log;
    auto plugin = HostedPlugin::load(FAKE_ASKS_HOST, settings());
    plugin->resume();
    processBlocks(*plugin, 3, 256);
    const FakeHostAnswers& answers = log.answers();
    EXPECT_TRUE(answers.timeAlwaysThere);
    EXPECT_EQ(answers.firstTime.samplePos, 0.0);
    // Masked, because the first record carries other flags too. The last record is compared whole
    // further down, which also proves that the changed flag is gone by then.
    EXPECT_EQ(answers.firstTime.flags & kTransportChanged, kTransportChanged);
    // The third block starts after two whole ones: 2 * 256 = 512.
    EXPECT_EQ(answers.lastTime.samplePos, 512.0);
    EXPECT_EQ(answers.lastTime.sampleRate, 48000.0);
    EXPECT_EQ(answers.lastTime.tempo, 90.0);
    EXPECT_EQ(answers.lastTime.timeSigNumerator, 3);
    EXPECT_EQ(answers.lastTime.timeSigDenominator, 4);
    // 512 frames at 48000 Hz are 0.010667 s; at 1.5 quarter notes a second that makes 0.016.
    EXPECT_DOUBLE_EQ(answers.lastTime.ppqPos, 512.0 / 48000.0 * 1.5);
    EXPECT_EQ(answers.lastTime.flags,
              kTransportPlaying | kPpqPosValid | kTempoValid | kBarsValid | kTimeSigValid);
    plugin->suspend();
    plugin->resume();
    processBlocks(*plugin, 1, 256);
    EXPECT_EQ(log.answers().lastTime.samplePos, 0.0);
}

// A tempo map: each block's record has the tempo at its start and the quarter notes until then.
TEST(HostAnswers, TimeRecordFollowsTheTempoMap) {
    AnswerLog log;
    HostSettings s = settings();
    // Times are in seconds. The five blocks start at 0, 5.33, 10.67, 16 and 21.33 ms, so their
    // tempos are 90, 90, 150, 150 and 60: both changes fall inside a block and show in the next
    // one.
    s.transport.changes = {{0.01, 150.0}, {0.02, 60.0}};
    auto plugin = HostedPlugin::load(FAKE_ASKS_HOST, s);
    plugin->resume();
    for (int32_t blocks : {1, 2, 3, 4, 5}) {
        processBlocks(*plugin, 1, 256);
        // The count includes the block just run, so that block began (blocks - 1) * 256 frames
        // into the song.
        const double seconds = double((blocks - 1) * 256) / 48000.0;
        const TimeInfo& time = log.answers().lastTime;
        EXPECT_EQ(time.tempo, s.transport.tempoAt(seconds)) << blocks;
        EXPECT_DOUBLE_EQ(time.ppqPos, s.transport.quartersAt(seconds)) << blocks;
    }
    // The loop takes what it expects from the transport itself; this fixed number makes sure that
    // the last change was really reached.
    EXPECT_EQ(log.answers().lastTime.tempo, 60.0);
}

struct TimeCase {
    const char* what;
    ondrel::host::Transport transport;
    double sampleRate;
    int64_t position;
    // This and barStart are in quarter notes from the start of the song, whatever the meter.
    // SevenEight: 320000 / 96000 s * 1.5 = 5 quarter notes, and with bars of 3.5 the second bar
    // starts at 3.5.
    double quarters;
    double barStart;
    double tempo = 0.0;  // 0: the transport's first
};

// GoogleTest finds this by the argument's type and prints the case's name on failure instead of
// its raw bytes.
void PrintTo(const TimeCase& c, std::ostream* os) { *os << c.what; }

class TimeRecord : public testing::TestWithParam<TimeCase> {};

TEST_P(TimeRecord, PlacesTheBlockInQuarterNotesAndBars) {
    const auto& c = GetParam();
    const TimeInfo time = ondrel::host::timeAt(c.transport, c.sampleRate, c.position, false);
    EXPECT_EQ(time.samplePos, double(c.position));
    EXPECT_EQ(time.sampleRate, c.sampleRate);
    EXPECT_DOUBLE_EQ(time.ppqPos, c.quarters);
    EXPECT_DOUBLE_EQ(time.barStartPos, c.barStart);
    // Cases without a tempo of their own expect the transport's first; those with tempo changes
    // name the one in force at their position.
    EXPECT_EQ(time.tempo, c.tempo > 0.0 ? c.tempo : c.transport.tempo);
    // Goes with the false passed to timeAt above.
    EXPECT_EQ(time.flags & kTransportChanged, 0);
}

// A bar of N/D holds 4N/D quarter notes.
INSTANTIATE_TEST_SUITE_P(
    Cases, TimeRecord,
    testing::Values(
        TimeCase{"Start", {120.0, 4, 4, {}}, 44100.0, 0, 0.0, 0.0},
        TimeCase{"InTheSecondBar", {120.0, 4, 4, {}}, 44100.0, 110250, 5.0, 4.0},
        TimeCase{"OnABarLine", {120.0, 4, 4, {}}, 44100.0, 88200, 4.0, 4.0},
        TimeCase{"ThreeFour", {120.0, 3, 4, {}}, 44100.0, 110250, 5.0, 3.0},
        TimeCase{"SixEight", {60.0, 6, 8, {}}, 48000.0, 336000, 7.0, 6.0},
        TimeCase{"SevenEight", {90.0, 7, 8, {}}, 96000.0, 320000, 5.0, 3.5},
        TimeCase{"TwoTwo", {150.0, 2, 2, {}}, 22050.0, 88200, 10.0, 8.0},
        // 2 s at 120 bpm, then 1 s at 60: 4 + 1 quarter notes.
        TimeCase{
            "AfterATempoChange", {120.0, 4, 4, {{2.0, 60.0}}}, 44100.0, 132300, 5.0, 4.0, 60.0},
        TimeCase{
            "BeforeATempoChange", {120.0, 4, 4, {{2.0, 60.0}}}, 44100.0, 44100, 2.0, 0.0, 120.0},
        TimeCase{"AfterTwoChanges",
                 {100.0, 3, 4, {{1.2, 150.0}, {1.6, 90.0}}},
                 48000.0,
                 144000,
                 2.0 + 1.0 + 2.1,
                 3.0,
                 90.0}),
    [](const auto& info) { return std::string(info.param.what); });

}  // namespace
