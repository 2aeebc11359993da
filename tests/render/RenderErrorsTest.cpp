// ondrel-render's failures: one line on stderr, a non-zero exit, and no file left behind.
#include <gtest/gtest.h>
#include <sndfile.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "RenderCommand.h"
#include "SoundFiles.h"

namespace {

using namespace ondrel::testing;

// Runs the built renderer as a child process against bad command lines and unusable files, and
// compares its exit status, its messages and the folder afterwards with a table of expectations.
// Each table row becomes a test of its own: the shared test body lays out the same small set of
// files in a fresh folder, runs the row's arguments there and checks the result. The rows rely on
// that layout, so a file renamed in the body has to be renamed in the rows too. A separate test at
// the end covers an input with no frames, which is reported on stderr but still succeeds.
constexpr int kFailure = 1;
// Expected where the arguments themselves are refused; kFailure is for a file or plug-in that
// cannot be read, written or loaded. The line is fine in places: --plugin Lit, neither a short
// name nor a file, expects 2, while --plugin ./Nothing.so, written as a path, expects 1.
constexpr int kCommandLine = 2;

// One row of the table. Rows are built by position, so the order of the fields matters to every
// one of them.
struct ErrorCase {
    // Doubles as the test's name suffix, so it must be unique among the rows and hold only
    // letters, digits and underscores, as GoogleTest demands.
    const char* what;
    // File names here are relative to the temporary folder and must match what the test body
    // creates; "missing.wav" and "nowhere" work because nothing creates them.
    std::vector<std::string> arguments;
    int exitStatus;
    // A part of the expected stderr, not the whole, so a row can leave out wording that comes from
    // a library, as "cannot read input notaudio.wav: " does. A message that ends in \n also pins
    // the end of the line: nothing may follow the reason there.
    std::string message;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the same namespace as
// ErrorCase. Without it a failing row would be printed as raw bytes.
void PrintTo(const ErrorCase& c, std::ostream* os) { *os << c.what; }

class RenderError : public testing::TestWithParam<ErrorCase> {};

// The checks are EXPECT rather than ASSERT, so one run reports everything that is wrong with a
// row; stderr is attached to those where it helps to explain the failure.
TEST_P(RenderError, SaysWhyInOneLineAndLeavesNoFile) {
    const auto& expected = GetParam();
    TemporaryFolder folder;
    // A readable input of 4410 frames at 44100 Hz, 0.1 s, so that rows about other mistakes do not
    // fail on the input instead.
    writeSound(folder / "in.wav", impulse(1, 44100, 4410), SF_FORMAT_WAV | SF_FORMAT_FLOAT);
    // The stream is a temporary, closed at the end of this statement, so the text is on disk
    // before the renderer starts. It serves both as an input that is not audio and as a plug-in
    // that is not one.
    std::ofstream(folder / "notaudio.wav") << "not audio\n";
    // Used as an output name that is already a folder, and as a step in taken/../in.wav, which
    // resolves to the input only while this folder exists.
    std::filesystem::create_directory(folder / "taken");
    // The target is relative, and a link's target is resolved from the folder that holds the link,
    // so this leads to the in.wav beside it.
    std::filesystem::create_symlink("in.wav", folder / "link.wav");
    // Must come after all the setup above, or the test's own files would count as left behind.
    const auto before = filesIn(folder.path());

    const auto result = runRender(expected.arguments, folder.path());
    EXPECT_EQ(result.exitStatus, expected.exitStatus) << result.err;
    // Searching backwards from position 0 can match only at the very start, so this tests for a
    // prefix without scanning the text.
    EXPECT_EQ(result.err.rfind("ondrel-render: ", 0), 0u) << result.err;
    EXPECT_NE(result.err.find(expected.message), std::string::npos) << result.err;
    // Counts line ends: a second message, or a message without its final newline, fails here even
    // if the expected text was found.
    EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1) << result.err;
    // Holds for the row with --list as well: a refused listing prints no part of the list.
    EXPECT_EQ(result.out, "");
    // Both lists are sorted, so they are equal exactly when no name was added or removed,
    // including a partly written output under some temporary name.
    EXPECT_EQ(filesIn(folder.path()), before);
    // With "taken" as the output, a finished file could end up inside the folder instead of
    // replacing it; this looks there.
    EXPECT_TRUE(filesIn(folder / "taken").empty());
}

// The lambda at the end names each test after its row, giving
// Cases/RenderError.SaysWhyInOneLineAndLeavesNoFile/MissingInput, which can be used as a filter to
// run one row. Several rows sit right at a limit: index 9 where the last is 8, program 32 where
// the last is 31, tempo 29.5 where the reach starts at 30. They need new numbers if those limits
// move.
INSTANTIATE_TEST_SUITE_P(
    Cases, RenderError,
    testing::Values(
        // Not libsndfile's "System error : No such file or directory."
        ErrorCase{"MissingInput",
                  {"missing.wav", "out.wav"},
                  kFailure,
                  "cannot read input missing.wav: No such file or directory\n"},
        // Checked before rendering, which wrote the WAV and then failed with no reason.
        ErrorCase{"PlotFolderMissing",
                  {"--plot", "nowhere/echoes.png", "in.wav", "out.wav"},
                  kFailure,
                  "cannot write picture nowhere/echoes.png: No such file or directory"},
        ErrorCase{"PlotNotAPng",
                  {"--plot", "echoes.txt", "in.wav", "out.wav"},
                  kCommandLine,
                  "--plot echoes.txt: the picture is a PNG; end its name with .png"},
        ErrorCase{"TimeoutOfNothing",
                  {"--timeout", "0", "in.wav", "out.wav"},
                  kCommandLine,
                  "--timeout: 0 s must be more than 0 and at most 86400"},
        ErrorCase{"PlotWithList",
                  {"--list", "--plot", "echoes.png"},
                  kCommandLine,
                  "--plot draws a render; --list renders nothing"},
        ErrorCase{"InputNotAudio",
                  {"notaudio.wav", "out.wav"},
                  kFailure,
                  "cannot read input notaudio.wav: "},
        ErrorCase{"OutputFolderMissing",
                  {"in.wav", "nowhere/out.wav"},
                  kFailure,
                  "cannot write output nowhere/out.wav: No such file or directory"},
        // Fails only at the very end, when the finished file is to take the name.
        ErrorCase{"OutputNameIsAFolder",
                  {"in.wav", "taken"},
                  kFailure,
                  "cannot write output taken: Is a directory"},
        ErrorCase{"UnknownParameter",
                  {"--plugin", "lite", "--set", "Wobble=0.5", "in.wav", "out.wav"},
                  kCommandLine,
                  "unknown parameter 'Wobble'; --list shows all 9 (an index 0..8 also works)"},
        ErrorCase{"UnknownParameterNearAKnownOne",
                  {"--set", "feedbak=0.5", "in.wav", "out.wav"},
                  kCommandLine,
                  "unknown parameter 'feedbak'; closest: Feedback 1, Feedback 2; --list shows "
                  "all 18"},
        ErrorCase{"IndexBeyondTheLast",
                  {"--plugin", "lite", "--set", "9=0.5", "in.wav", "out.wav"},
                  kCommandLine,
                  "unknown parameter '9'"},
        ErrorCase{"TextNoValueShows",
                  {"--plugin", "lite", "--set-text", "Feedback=150%", "in.wav", "out.wav"},
                  kCommandLine,
                  "--set-text Feedback=150%: no value shows this; the parameter shows 0% to 100%"},
        ErrorCase{"TextNotAnEnumeratedOne",
                  {"--set-text", "Measure=1/17", "in.wav", "out.wav"},
                  kCommandLine,
                  "--set-text Measure=1/17: no value shows this; the parameter shows 1/16, 1/15, "
                  "1/14, 1/13, 1/12, 1/11, 1/10, 1/9, 1/8, 1/7, 1/6, 1/5, 1/4, 1/3, 1/2, 1/1"},
        // What a parameter shows is listed in the order of its values, capped at about a line.
        ErrorCase{"TextListStartsWhereTheValuesStart",
                  {"--set-text", "Low Cutoff=warm", "in.wav", "out.wav"},
                  kCommandLine,
                  "--set-text Low Cutoff=warm: no value shows this; the parameter shows OFF to "
                  "22.0 kHz"},
        ErrorCase{"TextListOfALevelStartsSilent",
                  {"--set-text", "Vol 2=loud", "in.wav", "out.wav"},
                  kCommandLine,
                  "the parameter shows -INF dB to +6.0 dB (see --help)\n"},
        ErrorCase{"TextListOfAPositionRunsLeftToRight",
                  {"--set-text", "Pan 1=center", "in.wav", "out.wav"},
                  kCommandLine,
                  "the parameter shows <- 50 to Auto 100% (see --help)\n"},
        ErrorCase{"ChoiceTakesOnlyItsExactText",
                  {"--set-text", "Filter=13 dB analog", "in.wav", "out.wav"},
                  kCommandLine,
                  "--set-text Filter=13 dB analog: no value shows this; the parameter shows "
                  "6 dB digital, 12 dB digital, 18 dB digital, ..., 18 dB analog, 24 dB analog "
                  "(8 in all)"},
        ErrorCase{"TextWithoutEquals",
                  {"--set-text", "Feedback", "in.wav", "out.wav"},
                  kCommandLine,
                  "--set-text: 'Feedback' is not NAME=TEXT"},
        ErrorCase{"TempoOutsideWhatOurEffectsReach",
                  {"--tempo", "29.5", "in.wav", "out.wav"},
                  kCommandLine,
                  "--tempo: the plug-in's Tempo and Fine reach 30 to 251 bpm"},
        ErrorCase{"TempoNotAboveZero",
                  {"--tempo", "0", "in.wav", "out.wav"},
                  kCommandLine,
                  "--tempo: 0 bpm is outside what hosts send, above 0 up to 999 (Ondrel and "
                  "OndrelLite reach 30 to 251)"},
        ErrorCase{"ProgramBelowZero",
                  {"--program", "-1", "in.wav", "out.wav"},
                  kCommandLine,
                  "--program: '-1' is not a program number; they count from 0 (--list shows the "
                  "plug-in's)"},
        ErrorCase{"OutputIsStandardOutput",
                  {"in.wav", "-"},
                  kCommandLine,
                  "OUTPUT '-': ondrel-render writes a WAV file, not standard output; give a name"},
        ErrorCase{"OutputIsTheInput",
                  {"in.wav", "in.wav"},
                  kCommandLine,
                  "OUTPUT in.wav is the input file in.wav; the render would overwrite it"},
        ErrorCase{"OutputIsTheInputByAnotherPath",
                  {"in.wav", "taken/../in.wav"},
                  kCommandLine,
                  "OUTPUT taken/../in.wav is the input file in.wav"},
        ErrorCase{"OutputIsALinkToTheInput",
                  {"in.wav", "link.wav"},
                  kCommandLine,
                  "OUTPUT link.wav is the input file in.wav"},
        ErrorCase{"UnknownShortPluginName",
                  {"--plugin", "Lit", "in.wav", "out.wav"},
                  kCommandLine,
                  "--plugin Lit: no such file; the short names are ondrel and lite (in any case, "
                  "with or without .so; with .vst3 or .clap the VST 3 and CLAP builds), "
                  "anything else is a plug-in's path"},
        ErrorCase{"MeterNotAFraction",
                  {"--meter", "4", "in.wav", "out.wav"},
                  kCommandLine,
                  "--meter: '4' is not N/D"},
        ErrorCase{"MeterBeatNotAPowerOfTwo",
                  {"--meter", "4/3", "in.wav", "out.wav"},
                  kCommandLine,
                  "--meter: the beat in '4/3' must be 1, 2, 4, ... or 64"},
        ErrorCase{"ValueAboveOne",
                  {"--set", "Mix=1.5", "in.wav", "out.wav"},
                  kCommandLine,
                  "--set Mix: value 1.5 is outside 0..1"},
        ErrorCase{"ValueBelowZero",
                  {"--set", "Mix=-0.1", "in.wav", "out.wav"},
                  kCommandLine,
                  "--set Mix: value -0.1 is outside 0..1"},
        ErrorCase{"ValueNotANumber",
                  {"--set", "Mix=loud", "in.wav", "out.wav"},
                  kCommandLine,
                  "'loud' is not a number"},
        // A bare name is a file in the current folder, not a library for the loader to search.
        ErrorCase{"PluginNotAPlugin",
                  {"--plugin", "notaudio.wav", "in.wav", "out.wav"},
                  kFailure,
                  "cannot load ./notaudio.wav: "},
        ErrorCase{"PluginMissing",
                  {"--plugin", "./Nothing.so", "in.wav", "out.wav"},
                  kFailure,
                  "cannot load ./Nothing.so"},
        ErrorCase{"ProgramBeyondTheLast",
                  {"--program", "32", "in.wav", "out.wav"},
                  kCommandLine,
                  "--program 32: the plug-in has programs 0..31"},
        ErrorCase{"ProgramOfAPluginWithoutPrograms",
                  {"--plugin", FAKE_ASKS_HOST, "--program", "1", "in.wav", "out.wav"},
                  kCommandLine,
                  "--program 1: the plug-in has no programs"},
        ErrorCase{"PresetUnknown",
                  {"--plugin", "lite", "--preset", "Ping-Pong", "in.wav", "out.wav"},
                  kCommandLine,
                  "--preset: OndrelLite has no preset 'Ping-Pong'; it has Slapback, Subtle "
                  "Doubler, "},
        ErrorCase{"PresetOfAnotherPlugin",
                  {"--plugin", FAKE_ASKS_HOST, "--preset", "Slapback", "in.wav", "out.wav"},
                  kCommandLine,
                  "--preset: only Ondrel and OndrelLite have presets"},
        ErrorCase{"UnknownOption",
                  {"--loud", "in.wav", "out.wav"},
                  kCommandLine,
                  "unknown option --loud"},
        ErrorCase{"NoOutputGiven", {"in.wav"}, kCommandLine, "expected INPUT and OUTPUT"}),
    [](const auto& info) { return std::string(info.param.what); });

// A file of no frames renders the plug-in's tail alone, and says so.
TEST(EmptyInput, SaysItHoldsNoAudio) {
    TemporaryFolder folder;
    // A well-formed WAV with zero frames, unlike notaudio.wav above, which cannot be read as audio
    // at all.
    writeSound(folder / "in.wav", impulse(1, 44100, 0, {}), SF_FORMAT_WAV | SF_FORMAT_FLOAT);
    const auto result = runRender({"--plugin", "lite", "in.wav", "out.wav"}, folder.path());
    // The message is a notice, not an error, so the status stays 0.
    EXPECT_EQ(result.exitStatus, 0) << result.err;
    // Compared whole, unlike in the table above, so any further line on stderr fails the test.
    EXPECT_EQ(result.err,
              "ondrel-render: the input in.wav holds no audio (0 frames); the output is the "
              "plug-in's tail alone\n");
}

}  // namespace
