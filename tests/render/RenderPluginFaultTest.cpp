// Whatever a plug-in does, ondrel-render keeps its output whole or leaves none: a plug-in that
// calls exit(), hangs past --timeout, is not a complete library, or crashes only once the render
// is complete.
#include <elf.h>
#include <gtest/gtest.h>
#include <sndfile.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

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

constexpr int kFailure = 1;

std::string nameOf(const std::string& path) { return std::filesystem::path(path).filename(); }

struct FaultCase {
    const char* what;
    const char* plugin;
    std::vector<std::string> options;
    const char* happened;  // after "the plug-in NAME "
};

void PrintTo(const FaultCase& c, std::ostream* os) { *os << c.what; }

class PluginFault : public testing::TestWithParam<FaultCase> {};

TEST_P(PluginFault, RemovesTheUnfinishedFileAndFails) {
    const auto& c = GetParam();
    TemporaryFolder folder;
    writeSound(folder / "in.wav", impulse(1, 44100, 4410), SF_FORMAT_WAV | SF_FORMAT_FLOAT);
    std::vector<std::string> arguments = {"--plugin", c.plugin};
    arguments.insert(arguments.end(), c.options.begin(), c.options.end());
    arguments.insert(arguments.end(), {"in.wav", "out.wav"});
    const auto result = runRender(arguments, folder.path());
    EXPECT_EQ(result.exitStatus, kFailure);
    EXPECT_EQ(lastLineOf(result.err), "ondrel-render: the plug-in " + nameOf(c.plugin) + " " +
                                          c.happened + "; the unfinished output was removed\n");
    EXPECT_EQ(result.out, "");
    std::filesystem::remove(folder / "busy");
    EXPECT_EQ(filesIn(folder.path()), std::vector<std::string>{"in.wav"});
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PluginFault,
    testing::Values(
        // exit(0) must not pass for a finished render.
        FaultCase{"ExitsWithZero", FAKE_EXITS, {}, "exited (status 0) during the render"},
        FaultCase{
            "ExitsWithAFailure", FAKE_EXITS_FAILING, {}, "exited (status 3) during the render"},
        FaultCase{"ClapExits", PROBE_CLAP_EXITS, {}, "exited (status 0) during the render"},
        FaultCase{"Vst3Exits", PROBE_VST3_EXITS, {}, "exited (status 0) during the render"},
        FaultCase{"HangsPastTheTimeout",
                  FAKE_SPINS,
                  {"--timeout", "0.5"},
                  "did not finish within 0.5 s (--timeout)"}),
    [](const auto& info) { return std::string(info.param.what); });

struct TeardownCase {
    const char* what;
    const char* plugin;  // crashes when switched off after its first block
    float firstSample;   // of the output, for the input's unit impulse
};

void PrintTo(const TeardownCase& c, std::ostream* os) { *os << c.what; }

class PluginFaultInTeardown : public testing::TestWithParam<TeardownCase> {};

// ZaMaximX2.clap crashed in suspend, after its last block, and the finished file was thrown away.
TEST_P(PluginFaultInTeardown, KeepsTheFinishedFileAndSaysSo) {
    const auto& c = GetParam();
    TemporaryFolder folder;
    const Sound input = impulse(1, 44100, 4410);
    writeSound(folder / "in.wav", input, SF_FORMAT_WAV | SF_FORMAT_FLOAT);
    const auto result =
        runRender({"--plugin", c.plugin, "--tail", "0", "in.wav", "out.wav"}, folder.path());
    EXPECT_EQ(result.exitStatus, kFailure);
    EXPECT_EQ(lastLineOf(result.err),
              "ondrel-render: the plug-in " + nameOf(c.plugin) +
                  " crashed (segmentation fault) while it was unloaded; the output "
                  "is complete\n");
    const Sound output = readSound(folder / "out.wav");
    ASSERT_EQ(output.frames(), input.frames());
    EXPECT_EQ(output.at(0, 0), c.firstSample);
    EXPECT_EQ(filesIn(folder.path()), (std::vector<std::string>{"in.wav", "out.wav"}));
}

INSTANTIATE_TEST_SUITE_P(Cases, PluginFaultInTeardown,
                         testing::Values(TeardownCase{"Vst2", FAKE_CRASHES_IN_TEARDOWN, 0.5f},
                                         TeardownCase{"Clap", PROBE_CLAP_CRASHES_IN_TEARDOWN, 1.0f},
                                         TeardownCase{"Vst3", PROBE_VST3_CRASHES_IN_TEARDOWN,
                                                      1.0f}),
                         [](const auto& info) { return std::string(info.param.what); });

struct CutCase {
    const char* what;
    const char* library;
    const char* name;
    long keptDivisor;  // of the bytes the loader maps
};

// Where the last segment the loader maps ends: the debug sections a build may append after it
// are never read, so a cut there would leave the library whole.
std::size_t mappedBytes(const std::string& bytes) {
    Elf64_Ehdr header{};
    if (bytes.size() < sizeof header) return bytes.size();
    std::memcpy(&header, bytes.data(), sizeof header);
    std::size_t end = 0;
    for (int i = 0; i < header.e_phnum; ++i) {
        Elf64_Phdr segment{};
        const std::size_t at = header.e_phoff + std::size_t(i) * header.e_phentsize;
        if (at + sizeof segment > bytes.size()) break;
        std::memcpy(&segment, bytes.data() + at, sizeof segment);
        if (segment.p_type == PT_LOAD) end = std::max(end, segment.p_offset + segment.p_filesz);
    }
    return std::min(end, bytes.size());
}

void PrintTo(const CutCase& c, std::ostream* os) { *os << c.what; }

class CutLibrary : public testing::TestWithParam<CutCase> {};

// A library cut short dies of a bus error inside the loader, which is the file's fault.
TEST_P(CutLibrary, CannotBeLoaded) {
    const auto& c = GetParam();
    if (access(c.library, R_OK) != 0) GTEST_SKIP() << c.library << " is not installed";
    TemporaryFolder folder;
    writeSound(folder / "in.wav", impulse(1, 44100, 4410), SF_FORMAT_WAV | SF_FORMAT_FLOAT);
    std::ifstream whole(c.library, std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(whole), {}};
    std::ofstream(folder / c.name, std::ios::binary)
        << bytes.substr(0, mappedBytes(bytes) / std::size_t(c.keptDivisor));
    const auto result = runRender({"--plugin", c.name, "in.wav", "out.wav"}, folder.path());
    EXPECT_EQ(result.exitStatus, kFailure);
    EXPECT_EQ(result.err.rfind("ondrel-render: cannot load ", 0), 0u) << result.err;
    EXPECT_NE(result.err.find(std::string(c.name) + ": "), std::string::npos) << result.err;
    EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1) << result.err;
    EXPECT_EQ(filesIn(folder.path()), (std::vector<std::string>{c.name, "in.wav"}));
}

INSTANTIATE_TEST_SUITE_P(Cases, CutLibrary,
                         testing::Values(CutCase{"Vst2Half", FAKE_ASKS_HOST, "cut.so", 2},
                                         CutCase{"Vst2Tenth", FAKE_ASKS_HOST, "cut.so", 10},
                                         CutCase{"Vst2Fiftieth", FAKE_ASKS_HOST, "cut.so", 50},
                                         CutCase{"ClapHalf", "/usr/lib/clap/ZamDelay.clap",
                                                 "cut.clap", 2}),
                         [](const auto& info) { return std::string(info.param.what); });

}  // namespace
