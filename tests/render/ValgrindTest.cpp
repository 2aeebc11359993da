// ondrel-render under valgrind with the probe plug-ins of every format: no memory error and no
// leak, in the process that owns the output and in the one that runs the plug-in.
#include <gtest/gtest.h>
#include <sndfile.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "RenderCommand.h"
#include "SoundFiles.h"

namespace {

using namespace ondrel::testing;

// Each case appends renderer options to a common valgrind command line and passes only with exit
// status 0 and no valgrind line on stderr. Valgrind otherwise hands on the status of the program
// it runs, so 99 tells its findings from the renderer's own failures.
constexpr int kValgrindFound = 99;

struct ValgrindCase {
    const char* what;
    std::vector<std::string> arguments;
};

void PrintTo(const ValgrindCase& c, std::ostream* os) { *os << c.what; }

class UnderValgrind : public testing::TestWithParam<ValgrindCase> {};

TEST_P(UnderValgrind, FindsNothing) {
    if (access("/usr/bin/valgrind", X_OK) != 0) GTEST_SKIP() << "valgrind is not installed";
    TemporaryFolder folder;
    // 2205 frames are 0.05 s, which with the 0.1 s tail keeps the slow run under valgrind short.
    writeSound(folder / "in.wav", impulse(2, 44100, 2205, {0, 1}), SF_FORMAT_WAV | SF_FORMAT_FLOAT);
    // Only definite leaks count as errors, and -q drops the banner that would trip the search for
    // "==" below.
    std::vector<std::string> arguments = {"--error-exitcode=" + std::to_string(kValgrindFound),
                                          "--leak-check=full", "--errors-for-leak-kinds=definite",
                                          "-q", ONDREL_RENDER};
    // What follows ONDREL_RENDER goes to the renderer, not to valgrind, so the case's options come
    // last.
    arguments.insert(arguments.end(), GetParam().arguments.begin(), GetParam().arguments.end());
    const auto result = runCommand("/usr/bin/valgrind", arguments, folder.path());
    EXPECT_EQ(result.exitStatus, 0) << result.err;
    // Valgrind prefixes its messages with ==pid==, so this also catches a report from a process
    // whose status is not the one returned.
    EXPECT_EQ(result.err.find("=="), std::string::npos) << result.err;
}

INSTANTIATE_TEST_SUITE_P(
    Probes, UnderValgrind,
    testing::Values(
        ValgrindCase{"Vst2", {"--plugin", FAKE_ASKS_HOST, "--tail", "0.1", "in.wav", "out.wav"}},
        ValgrindCase{"Vst3",
                     {"--plugin", PROBE_VST3_RECORDS, "--tail", "0.1", "in.wav", "out.wav"}},
        ValgrindCase{"Clap",
                     {"--plugin", PROBE_CLAP_RECORDS, "--tail", "0.1", "in.wav", "out.wav"}},
        ValgrindCase{"Vst3Listing", {"--list", "--plugin", PROBE_VST3_RECORDS}},
        ValgrindCase{"ClapListing", {"--list", "--plugin", PROBE_CLAP_RECORDS}}),
    [](const auto& info) { return std::string(info.param.what); });

}  // namespace
