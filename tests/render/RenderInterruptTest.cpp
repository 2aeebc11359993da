// ondrel-render ended by a signal in the middle of a block: the unfinished output goes, one line
// says why, and the process ends by that same signal (a shell reports 130 for Ctrl-C).
#include <gtest/gtest.h>
#include <sndfile.h>

#include <csignal>
#include <string>
#include <vector>

#include "RenderCommand.h"
#include "SoundFiles.h"

namespace {

using namespace ondrel::testing;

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
    EXPECT_EQ(result.err,
              std::string("ondrel-render: ") + c.message + "; the unfinished output was removed\n");
    EXPECT_EQ(filesIn(folder.path()), std::vector<std::string>{"in.wav"});
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Interrupted,
    testing::Values(InterruptCase{"CtrlC", FAKE_SENDS_SIGINT, SIGINT, "interrupted"},
                    InterruptCase{"Terminated", FAKE_SENDS_SIGTERM, SIGTERM, "terminated"},
                    InterruptCase{"PluginCrashes", FAKE_CRASHES, SIGSEGV,
                                  "the plug-in crashed (segmentation fault)"},
                    InterruptCase{"PluginAborts", FAKE_ABORTS, SIGABRT, "the plug-in aborted"}),
    [](const auto& info) { return std::string(info.param.what); });

}  // namespace
