// ondrel-render ended by a signal in the middle of a block: the unfinished output goes, one line
// says why, and the process ends by that same signal (a shell reports 130 for Ctrl-C).
#include <gtest/gtest.h>
#include <sndfile.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "InterruptCleanup.h"
#include "RenderCommand.h"
#include "SoundFiles.h"

namespace {

using namespace ondrel::testing;

// The line that says how the run ended; a probe with a side chain says a line before it.
std::string lastLineOf(const std::string& text) {
    const auto end = text.size() > 0 && text.back() == '\n' ? text.size() - 1 : text.size();
    const auto start = text.rfind('\n', end == 0 ? 0 : end - 1);
    return start == std::string::npos || start >= end ? text : text.substr(start + 1);
}

struct InterruptCase {
    const char* what;
    const char* plugin;  // a stand-in that does this in its first block
    int signal;
    const char* message;
};

void PrintTo(const InterruptCase& c, std::ostream* os) { *os << c.what; }

class Interrupted : public testing::TestWithParam<InterruptCase> {};

TEST_P(Interrupted, LeavesNoFileAndEndsByTheSignal) {
    const auto& c = GetParam();
    TemporaryFolder folder;
    writeSound(folder / "in.wav", impulse(1, 44100, 4410), SF_FORMAT_WAV | SF_FORMAT_FLOAT);
    const auto result = runRender({"--plugin", c.plugin, "in.wav", "out.wav"}, folder.path());
    EXPECT_EQ(result.signal, c.signal);
    EXPECT_EQ(lastLineOf(result.err),
              std::string("ondrel-render: ") + c.message + "; the unfinished output was removed\n");
    EXPECT_EQ(filesIn(folder.path()), std::vector<std::string>{"in.wav"});
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Interrupted,
    testing::Values(
        InterruptCase{"CtrlC", FAKE_SENDS_SIGINT, SIGINT, "interrupted"},
        InterruptCase{"Terminated", FAKE_SENDS_SIGTERM, SIGTERM, "terminated"},
        InterruptCase{"HungUp", FAKE_SENDS_SIGHUP, SIGHUP, "the terminal hung up"},
        InterruptCase{"Quit", FAKE_SENDS_SIGQUIT, SIGQUIT, "quit"},
        InterruptCase{"PluginCrashes", FAKE_CRASHES, SIGSEGV,
                      "the plug-in fake_crashes.so crashed (segmentation fault)"},
        InterruptCase{"PluginOverflowsItsStack", FAKE_OVERFLOWS_STACK, SIGSEGV,
                      "the plug-in fake_overflows_stack.so crashed (segmentation "
                      "fault)"},
        InterruptCase{"PluginCrashesOnItsThread", FAKE_CRASHES_ON_THREAD, SIGSEGV,
                      "the plug-in fake_crashes_on_thread.so crashed (segmentation "
                      "fault)"},
        // No signal stack of ours is on the plug-in's own thread.
        InterruptCase{"PluginOverflowsItsThreadsStack", FAKE_OVERFLOWS_STACK_ON_THREAD, SIGSEGV,
                      "the plug-in fake_overflows_stack_on_thread.so crashed "
                      "(segmentation fault)"},
        InterruptCase{"Vst3PluginCrashesOnItsThread", PROBE_VST3_CRASHES_ON_THREAD, SIGSEGV,
                      "the plug-in probe_vst3_crashes_on_thread.so crashed (segmentation "
                      "fault)"},
        InterruptCase{"ClapPluginCrashesOnItsThread", PROBE_CLAP_CRASHES_ON_THREAD, SIGSEGV,
                      "the plug-in probe_clap_crashes_on_thread.clap crashed (segmentation "
                      "fault)"},
        InterruptCase{"PluginAborts", FAKE_ABORTS, SIGABRT, "the plug-in fake_aborts.so aborted"}),
    [](const auto& info) { return std::string(info.param.what); });

void waitForFile(const std::string& path) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!std::filesystem::exists(path) && std::chrono::steady_clock::now() < until) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

struct TwiceCase {
    const char* what;
    int signal;
    const char* message;
};

void PrintTo(const TwiceCase& c, std::ostream* os) { *os << c.what; }

class SignalledTwice : public testing::TestWithParam<TwiceCase> {};

// The second copy lands while the first is being handled, in some runs early and in some late:
// enough runs that a cleanup lost one time in three cannot pass.
TEST_P(SignalledTwice, CleansUpOnceEveryTime) {
    constexpr int kRuns = 30;
    constexpr int kPauseStep = 3;
    const auto& c = GetParam();
    TemporaryFolder folder;
    writeSound(folder / "in.wav", impulse(1, 44100, 4410), SF_FORMAT_WAV | SF_FORMAT_FLOAT);
    for (int run = 0; run < kRuns; ++run) {
        std::filesystem::remove(folder / "busy");
        RunningRender render({"--plugin", FAKE_SPINS, "in.wav", "out.wav"}, folder.path());
        waitForFile(folder / "busy");
        render.signalProcessThenGroup(c.signal, std::chrono::microseconds(run * kPauseStep));
        const auto result = render.finish();
        EXPECT_EQ(result.signal, c.signal) << "run " << run;
        EXPECT_EQ(result.err, std::string("ondrel-render: ") + c.message +
                                  "; the unfinished output was removed\n")
            << "run " << run;
        EXPECT_EQ(filesIn(folder.path()), (std::vector<std::string>{"busy", "in.wav"}))
            << "run " << run;
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, SignalledTwice,
                         testing::Values(TwiceCase{"CtrlC", SIGINT, "interrupted"},
                                         TwiceCase{"Terminated", SIGTERM, "terminated"}),
                         [](const auto& info) { return std::string(info.param.what); });

// The plug-in runs in another process: a crash in this one is the renderer's own.
TEST(InterruptCleanupDeathTest, NamesTheRendererForItsOwnCrash) {
    EXPECT_EXIT(
        {
            ondrel::render::installInterruptCleanup();
            std::raise(SIGSEGV);
        },
        testing::KilledBySignal(SIGSEGV),
        "^ondrel-render: ondrel-render crashed \\(segmentation fault\\)\n$");
}

}  // namespace
