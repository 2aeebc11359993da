// The --list report as a user reads it and pastes from it: columns that stay apart for wide
// names, values that set exactly what was listed, what a format's plain value is, which
// parameters a host must leave alone, and a plug-in without programs.
#include <gtest/gtest.h>
#include <sndfile.h>
#include <unistd.h>

#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "RenderCommand.h"
#include "SoundFiles.h"

namespace {

using namespace ondrel::testing;

// Parameter index's line, or none.
std::vector<std::string> listedLine(const std::string& listing, int index) {
    std::istringstream lines(listing);
    const std::regex row("^\\s*" + std::to_string(index) + "  .*$");
    for (std::string line; std::getline(lines, line);) {
        if (std::regex_match(line, row)) return {line};
    }
    return {};
}

// The value column of a line, read at the header's "value" column.
std::string valueOf(const std::string& listing, int index) {
    const std::size_t header = listing.find("index  name");
    const std::size_t column = listing.find("value", header) - header;
    const std::vector<std::string> line = listedLine(listing, index);
    if (line.empty() || line[0].size() <= column) return "";
    const std::string rest = line[0].substr(column);
    return rest.substr(0, rest.find(' '));
}

struct PasteCase {
    const char* what;
    const char* plugin;
    std::vector<std::string> settings;
    int index;
    const char* parameter;
};

void PrintTo(const PasteCase& c, std::ostream* os) { *os << c.what; }

class PastedValue : public testing::TestWithParam<PasteCase> {};

// Speed 1 listed 0.047619 at 4, and --set "Speed 1=0.047619" gave 3.
TEST_P(PastedValue, SetsWhatWasListed) {
    const auto& c = GetParam();
    std::vector<std::string> arguments = {"--list", "--plugin", c.plugin};
    arguments.insert(arguments.end(), c.settings.begin(), c.settings.end());
    const auto listed = runRender(arguments, ".");
    ASSERT_EQ(listed.exitStatus, 0) << listed.err;
    const std::string value = valueOf(listed.out, c.index);
    ASSERT_FALSE(value.empty()) << listed.out;
    arguments.insert(arguments.end(), {"--set", std::string(c.parameter) + "=" + value});
    const auto pasted = runRender(arguments, ".");
    ASSERT_EQ(pasted.exitStatus, 0) << pasted.err;
    EXPECT_EQ(listedLine(pasted.out, c.index), listedLine(listed.out, c.index)) << pasted.out;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PastedValue,
    testing::Values(PasteCase{"SpeedOf64Steps", "ondrel", {"--set", "Pan 1=0.75"}, 8, "Speed 1"},
                    PasteCase{
                        "DelayOf32Steps", "ondrel", {"--set-text", "Delay 1=5"}, 3, "Delay 1"},
                    PasteCase{"ClapStep", "lite.clap", {"--set-text", "Delay=7"}, 3, "Delay"},
                    PasteCase{"Vst3Step", "lite.vst3", {"--set-text", "Delay=7"}, 3, "Delay"}),
    [](const auto& info) { return std::string(info.param.what); });

// "Tone Stack Model" ran into the value column.
TEST(ListingColumns, WidenForWideNames) {
    const std::string clap = "/usr/lib/clap/ZamTube.clap";
    if (access(clap.c_str(), R_OK) != 0) GTEST_SKIP() << "zam-plugins is not installed";
    const auto result = runRender({"--list", "--plugin", clap}, ".");
    ASSERT_EQ(result.exitStatus, 0) << result.err;
    for (int index = 0; index < 7; ++index) {
        const std::string value = valueOf(result.out, index);
        EXPECT_TRUE(std::regex_match(value, std::regex(R"(\d\.\d+)")))
            << "parameter " << index << ": '" << value << "'\n"
            << result.out;
    }
    // CLAP values are plain; --set takes 0..1, listed beside the plain value.
    EXPECT_TRUE(
        std::regex_search(result.out, std::regex(R"(\n\s*1\s+Bass\s+0\.500000\s+5\.000000\s+5\n)")))
        << result.out;
    EXPECT_NE(result.out.find("\nno programs\n"), std::string::npos) << result.out;
}

struct RestrictedCase {
    const char* what;
    const char* parameter;  // as --set names it
    int index;
    const char* restriction;
};

void PrintTo(const RestrictedCase& c, std::ostream* os) { *os << c.what; }

class RestrictedVst3Parameter : public testing::TestWithParam<RestrictedCase> {};

// --set 1=… was Time in VST 2 and Sample Rate in VST 3, set without a word.
TEST_P(RestrictedVst3Parameter, IsMarkedAndRefused) {
    const auto& c = GetParam();
    const std::string vst3 = "/usr/lib/vst3/ZamTube.vst3";
    if (access(vst3.c_str(), R_OK) != 0) GTEST_SKIP() << "zam-plugins is not installed";
    const auto listing = runRender({"--list", "--plugin", vst3}, ".");
    ASSERT_EQ(listing.exitStatus, 0) << listing.err;
    const std::vector<std::string> line = listedLine(listing.out, c.index);
    ASSERT_EQ(line.size(), 1u) << listing.out;
    EXPECT_NE(line[0].find(std::string("(") + c.restriction + ", not set)"), std::string::npos)
        << line[0];
    TemporaryFolder folder;
    writeSound(folder / "in.wav", impulse(1, 44100, 441), SF_FORMAT_WAV | SF_FORMAT_FLOAT);
    const auto set = runRender(
        {"--plugin", vst3, "--set", std::string(c.parameter) + "=0.5", "in.wav", "out.wav"},
        folder.path());
    EXPECT_EQ(set.exitStatus, 2);
    EXPECT_EQ(filesIn(folder.path()), std::vector<std::string>{"in.wav"});
    EXPECT_NE(set.err.find(std::string("is the plug-in's ") + c.restriction +
                           " parameter, which a host does not set"),
              std::string::npos)
        << set.err;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RestrictedVst3Parameter,
    testing::Values(RestrictedCase{"ReadOnlyByIndex", "1", 1, "read-only"},
                    RestrictedCase{"ReadOnlyByName", "Buffer Size", 0, "read-only"},
                    RestrictedCase{"ProgramChange", "Current Program", 2, "program change"}),
    [](const auto& info) { return std::string(info.param.what); });

}  // namespace
