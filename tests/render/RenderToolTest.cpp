// ondrel-render run as a user would, on files the tests write: where the echoes land, how many
// channels come out, and what --set, --list and --tail do.
#include <gtest/gtest.h>
#include <sndfile.h>

#include <cctype>
#include <cmath>
#include <filesystem>
#include <regex>
#include <string>
#include <utility>
#include <vector>

#include "RenderCommand.h"
#include "SoundFiles.h"

namespace {

using namespace ondrel::testing;

// Runs the render tool as a separate command and judges it by its exit status, its two text
// streams and the files it writes. The rendering tests follow one path: write a synthetic impulse
// into a fresh temporary folder, run the tool there, read the result back and compare frame
// counts, formats or the positions of loud frames. The tests of --list and --version need no files
// and match the printed text instead. Most expected positions are worked out from tempo, sample
// rate and delay, so a change to the effects' defaults moves them.
constexpr float kLoud = 0.01f;
constexpr int kFloatWav = SF_FORMAT_WAV | SF_FORMAT_FLOAT;

struct Echo {
    long frame;
    float level;
    // The frame must match exactly, while the level may be off by just under 0.001. That leaves
    // room for rounding in the input file: a 16-bit sample can hold an impulse of 1.0 only as
    // 32767/32768, about 0.99997.
    bool operator==(const Echo& other) const {
        return frame == other.frame && std::fabs(level - other.level) < 1e-3f;
    }
};

void PrintTo(const Echo& echo, std::ostream* os) {
    *os << "frame " << echo.frame << " level " << echo.level;
}

// The first count frames of channel whose level is not negligible.
std::vector<Echo> loudFrames(const Sound& sound, int channel, std::size_t count) {
    std::vector<Echo> found;
    for (long f = 0; f < sound.frames() && found.size() < count; ++f) {
        // The scan stops once count frames are found, so a caller that passes the expected number
        // never sees later ones; to catch a surplus, ask for more than expected. The result is
        // shorter than count when the sound ends first.
        if (std::fabs(sound.at(f, channel)) > kLoud) found.push_back({f, sound.at(f, channel)});
    }
    return found;
}

struct PlacementCase {
    const char* what;
    const char* plugin;
    int sampleRate;
    int inputFormat;
    // The outer index is the output channel, so the outer size is also the expected channel count:
    // one for lite, two for ondrel.
    std::vector<std::vector<Echo>> echoesPerChannel;
};

void PrintTo(const PlacementCase& c, std::ostream* os) { *os << c.what; }

class EchoPlacement : public testing::TestWithParam<PlacementCase> {};

// The host sets the file's rate before the program, so delay lengths follow the rate. The lite
// effect passes the dry impulse too; the full one outputs only its two lines, panned apart.
TEST_P(EchoPlacement, ImpulseComesBackAtTheProgramsDelay) {
    // The input lasts one second, as its frame count equals its rate, and with no tail the output
    // must have that length too. The file is called "in" without a suffix, so the name tells the
    // tool nothing about whether it holds WAV, FLAC or AIFF.
    const auto& expected = GetParam();
    TemporaryFolder folder;
    writeSound(folder / "in", impulse(1, expected.sampleRate, expected.sampleRate),
               expected.inputFormat);

    const auto result =
        runRender({"--plugin", expected.plugin, "--tail", "0", "in", "out.wav"}, folder.path());
    ASSERT_EQ(result.exitStatus, 0) << result.err;
    EXPECT_EQ(result.err, "") << "nothing on stderr when it is no terminal";

    const Sound out = readSound(folder / "out.wav");
    // The output is float WAV whatever format the input had.
    EXPECT_EQ(out.format, kFloatWav);
    EXPECT_EQ(out.sampleRate, expected.sampleRate);
    EXPECT_EQ(out.frames(), expected.sampleRate);
    // This has to stop the test, because the loop below indexes the expected echoes by output
    // channel.
    ASSERT_EQ(out.channels, int(expected.echoesPerChannel.size()));
    for (int c = 0; c < out.channels; ++c) {
        const auto& echoes = expected.echoesPerChannel[c];
        EXPECT_EQ(loudFrames(out, c, echoes.size()), echoes) << "channel " << c;
    }
}

// At 120 bpm and 44100 Hz a beat is 22050 frames; 3/4 of it is 16537.5, cut to 16537, and 5/4 is
// 27562. Repeats come at whole multiples of the cut length, hence 33074. Each repeat has 0.4 of
// the level before it, and a line reaches its far channel at 0.4 of its near one: the repeat at
// 33074 is 0.4 on the near side and 0.16 on the far side. The third pass, at 49611, falls beyond
// the one second rendered.
INSTANTIATE_TEST_SUITE_P(
    Cases, EchoPlacement,
    testing::Values(
        PlacementCase{
            "LiteAt44100", "lite", 44100, kFloatWav, {{{0, 1.0f}, {16537, 1.0f}, {33074, 0.4f}}}},
        PlacementCase{"LiteAt48000FromFlac",
                      "lite",
                      48000,
                      SF_FORMAT_FLAC | SF_FORMAT_PCM_16,
                      {{{0, 1.0f}, {18000, 1.0f}, {36000, 0.4f}}}},
        PlacementCase{"OndrelAt44100FromAiff",
                      "ondrel",
                      44100,
                      SF_FORMAT_AIFF | SF_FORMAT_PCM_24,
                      {{{16537, 0.4f}, {27562, 1.0f}, {33074, 0.16f}},
                       {{16537, 1.0f}, {27562, 0.4f}, {33074, 0.4f}}}},
        PlacementCase{"OndrelAt48000",
                      "ondrel",
                      48000,
                      kFloatWav,
                      {{{18000, 0.4f}, {30000, 1.0f}, {36000, 0.16f}},
                       {{18000, 1.0f}, {30000, 0.4f}, {36000, 0.4f}}}}),
    [](const auto& info) { return std::string(info.param.what); });

struct SettingCase {
    const char* what;
    std::vector<std::string> options;
    int channel;
    // Its size also sets how many loud frames are looked for. With lite, frame 0 is the dry
    // impulse, so {0, 5512} means one echo after it; the case with Mix=0 loses the dry sound and
    // starts at the first echo, 7938.
    std::vector<long> firstLoudFrames;
};

void PrintTo(const SettingCase& c, std::ostream* os) { *os << c.what; }

class ParameterSetting : public testing::TestWithParam<SettingCase> {};

TEST_P(ParameterSetting, MovesTheEchoes) {
    const auto& setting = GetParam();
    TemporaryFolder folder;
    writeSound(folder / "in.wav", impulse(1, 44100, 40000), kFloatWav);
    // The options of the case come first and the file names last, so a case can choose the
    // plug-in, the program and any settings.
    std::vector<std::string> arguments = setting.options;
    arguments.insert(arguments.end(), {"--tail", "0", "in.wav", "out.wav"});

    const auto result = runRender(arguments, folder.path());
    ASSERT_EQ(result.exitStatus, 0) << result.err;
    std::vector<long> frames;
    const Sound out = readSound(folder / "out.wav");
    // Levels are dropped here: moving a delay is judged by position alone.
    for (const Echo& echo : loudFrames(out, setting.channel, setting.firstLoudFrames.size())) {
        frames.push_back(echo.frame);
    }
    EXPECT_EQ(frames, setting.firstLoudFrames);
}

// One division of a beat at 120 bpm is 5512 frames; 3/4 beat at 250 bpm is 7938.
INSTANTIATE_TEST_SUITE_P(
    Cases, ParameterSetting,
    testing::Values(
        SettingCase{"ByName", {"--plugin", "lite", "--set", "Delay=0"}, 0, {0, 5512}},
        SettingCase{"ByNameInAnyCase", {"--plugin", "lite", "--set", "dELAY=0"}, 0, {0, 5512}},
        SettingCase{"ByIndex", {"--plugin", "lite", "--set", "3=0"}, 0, {0, 5512}},
        SettingCase{"Several",
                    {"--plugin", "lite", "--set", "Tempo=1", "--set", "Mix=0"},
                    0,
                    {7938, 15876}},
        SettingCase{"NameWithInnerSpace", {"--set", "Delay 1=0"}, 1, {5512, 11024}},
        SettingCase{"AfterTheProgram", {"--program", "7", "--set", "9=0"}, 0, {5512, 11024}}),
    [](const auto& info) { return std::string(info.param.what); });

struct TextSettingCase {
    const char* what;
    std::vector<std::string> options;
    // A regular expression without its line ends; the test adds a newline on both sides, so the
    // pattern has to cover the line from index to label.
    std::string listedLine;  // the parameter's line in --list, as a pattern
};

void PrintTo(const TextSettingCase& c, std::ostream* os) { *os << c.what; }

class TextSetting : public testing::TestWithParam<TextSettingCase> {};

// A text picks a value that shows it, inside the step it stands for.
TEST_P(TextSetting, PicksAValueThatShowsTheText) {
    // Listing shows the value a text was turned into without rendering anything, so no folder or
    // input file is needed.
    std::vector<std::string> arguments = {"--list"};
    arguments.insert(arguments.end(), GetParam().options.begin(), GetParam().options.end());
    const auto result = runRender(arguments, ".");
    ASSERT_EQ(result.exitStatus, 0) << result.err;
    EXPECT_TRUE(std::regex_search(result.out, std::regex("\n" + GetParam().listedLine + "\n")))
        << result.out;
}

// The value column matters as much as the text. The float nearest 0.29 is 0.289999992, just under
// the boundary, so 29% is expected to give the next float up, 0.290000021. Two filters both show
// 12 dB: with the label the analog one at 0.75 is picked, without it the first, digital one. A
// number between two steps goes to the nearest, 55.4% to 55% and 97.6 bpm to 98.
INSTANTIATE_TEST_SUITE_P(
    Cases, TextSetting,
    testing::Values(TextSettingCase{"Enumeration",
                                    {"--set-text", "Pan 1=Auto 50%", "--set-text", "Wave 1=TRI"},
                                    R"(\s*7\s+Wave 1\s+0\.500000\s+TRI\s+waveform)"},
                    TextSettingCase{"EnumerationInAnyCase",
                                    {"--set-text", "Pan 1=auto 50%", "--set-text", "wave 1=tri"},
                                    R"(\s*7\s+Wave 1\s+0\.500000\s+TRI\s+waveform)"},
                    // Our effects' texts come from their description, which knows what a
                    // parameter idle at the other settings would show.
                    TextSettingCase{"EnumerationBeforeWhatRevealsIt",
                                    {"--set-text", "Wave 1=TRI", "--set-text", "Pan 1=Auto 50%"},
                                    R"(\s*7\s+Wave 1\s+0\.500000\s+TRI\s+waveform)"},
                    TextSettingCase{"LevelShownExactly",
                                    {"--set-text", "Vol 1=0 dB"},
                                    R"(\s*5\s+Vol 1\s+0\.500000\s+\+0\.0 dB\s+amount)"},
                    TextSettingCase{"PercentOnAStepBoundary",
                                    {"--set-text", "Feedback 1=29%"},
                                    R"(\s*4\s+Feedback 1\s+0\.290000021\s+29%\s+amount)"},
                    TextSettingCase{"PositionLeftOfCentre",
                                    {"--set-text", "Pan 2=<- 20"},
                                    R"(\s*12\s+Pan 2\s+0\.150000\s+<- 20\s+position)"},
                    TextSettingCase{"SameTextTheLabelTellsApart",
                                    {"--set-text", "Filter=12 dB analog"},
                                    R"(\s*15\s+Filter\s+0\.750000\s+12 dB\s+analog)"},
                    TextSettingCase{"WithoutTheLabelTheFirstOne",
                                    {"--set-text", "Filter=12 dB"},
                                    R"(\s*15\s+Filter\s+0\.[0-9]+\s+12 dB\s+digital)"},
                    TextSettingCase{"NumberShownExactly",
                                    {"--set-text", "Low Cutoff=200 Hz"},
                                    R"(\s*16\s+Low Cutoff\s+0\.[0-9]+\s+200 Hz\s+frequency)"},
                    TextSettingCase{"NumberInThousands",
                                    {"--set-text", "Low Cutoff=1000Hz"},
                                    R"(\s*16\s+Low Cutoff\s+0\.[0-9]+\s+1\.00 kHz\s+frequency)"},
                    TextSettingCase{"NearestNumber",
                                    {"--set-text", "Feedback 1=55.4%"},
                                    R"(\s*4\s+Feedback 1\s+0\.[0-9]+\s+55%\s+amount)"},
                    TextSettingCase{"NumberWithTheLabelAsUnit",
                                    {"--set-text", "Tempo=97.6 bpm"},
                                    R"(\s*0\s+Tempo\s+0\.[0-9]+\s+98\s+bpm)"},
                    TextSettingCase{"AfterTheTempoOption",
                                    {"--tempo", "140", "--set-text", "Tempo=97"},
                                    R"(\s*0\s+Tempo\s+0\.[0-9]+\s+97\s+bpm)"}),
    [](const auto& info) { return std::string(info.param.what); });

struct TempoCase {
    const char* what;
    std::vector<std::string> options;
    // This and the next field are pattern fragments for the text column. They end in a space so
    // that a longer number beginning with the same digits does not match.
    const char* tempo;
    const char* fine;
};

void PrintTo(const TempoCase& c, std::ostream* os) { *os << c.what; }

class TempoOption : public testing::TestWithParam<TempoCase> {};

// --tempo sets our effects' Tempo (whole bpm) and Fine (the fraction); an explicit --set wins.
TEST_P(TempoOption, SetsTempoAndFine) {
    std::vector<std::string> arguments = {"--list", "--plugin", "lite"};
    arguments.insert(arguments.end(), GetParam().options.begin(), GetParam().options.end());
    const auto result = runRender(arguments, ".");
    ASSERT_EQ(result.exitStatus, 0) << result.err;
    // The pattern skips the normalised value and compares only the displayed text, since a bpm
    // figure is what the option takes.
    EXPECT_TRUE(std::regex_search(
        result.out, std::regex(std::string(R"(\n\s*0\s+Tempo\s+\S+\s+)") + GetParam().tempo)))
        << result.out;
    EXPECT_TRUE(std::regex_search(
        result.out, std::regex(std::string(R"(\n\s*1\s+Fine\s+\S+\s+)") + GetParam().fine)))
        << result.out;
}

// The two parameters add up: 97.25 becomes 97 and 0.25, and 251 is reached as 250 plus a full
// 1.00. In SetWins the --set stands before --tempo on the command line and must still hold, so
// precedence does not depend on the order given. The last case passes only --meter, which must
// leave the program's 120 bpm alone.
INSTANTIATE_TEST_SUITE_P(
    Cases, TempoOption,
    testing::Values(TempoCase{"Whole", {"--tempo", "133"}, "133 ", "0\\.00 "},
                    TempoCase{"WithFraction", {"--tempo", "97.25"}, "97 ", "0\\.25 "},
                    TempoCase{"Slowest", {"--tempo", "30"}, "30 ", "0\\.00 "},
                    TempoCase{"Fastest", {"--tempo", "251"}, "250 ", "1\\.00 "},
                    TempoCase{
                        "SetWins", {"--set", "Fine=0.5", "--tempo", "97.25"}, "97 ", "0\\.50 "},
                    TempoCase{"NoneKeepsTheProgram", {"--meter", "3/4"}, "120 ", "0\\.00 "}),
    [](const auto& info) { return std::string(info.param.what); });

// 97.25 bpm at 44100 Hz: 27208 frames a beat, 3/4 of it (the default Delay and Measure) 20406.
TEST(TempoOption, MovesTheEchoes) {
    TemporaryFolder folder;
    // 30000 frames leave room for the dry impulse and the echo at 20406, but not for the repeat at
    // 40812.
    writeSound(folder / "in.wav", impulse(1, 44100, 30000), kFloatWav);
    const auto result =
        runRender({"--plugin", "lite", "--tempo", "97.25", "--tail", "0", "in.wav", "out.wav"},
                  folder.path());
    ASSERT_EQ(result.exitStatus, 0) << result.err;
    const auto echoes = loudFrames(readSound(folder / "out.wav"), 0, 2);
    // Stops the test before echoes[1] is read from a list that is too short.
    ASSERT_EQ(echoes.size(), 2u);
    EXPECT_EQ(echoes[1].frame, 20406);
}

TEST(Listing, ShowsEveryParameterThenThePrograms) {
    const auto result = runRender({"--list", "--plugin", "lite"}, ".");
    ASSERT_EQ(result.exitStatus, 0) << result.err;
    EXPECT_TRUE(
        std::regex_search(result.out, std::regex(R"(\n\s*0\s+Tempo\s+0\.410958916\s+120\s+bpm\n)")))
        << result.out;
    EXPECT_TRUE(std::regex_search(
        result.out, std::regex(R"(\n\s*8\s+High Cutoff\s+1\.000000\s+OFF\s+frequency\n)")));
    // rfind from position 0 can match only at the very start, so a result of 0 means the output
    // begins with this line.
    EXPECT_EQ(result.out.rfind("1 input, 1 output: it hears the mean of the file's channels\n", 0),
              0u);
    // The star marks the current program, and the unstarred line after it shows that the others
    // are listed without one.
    EXPECT_NE(result.out.find("programs (current 0):\n    0* Default\n    1  Default\n"),
              std::string::npos);
    EXPECT_NE(result.out.find("   31  Default\n"), std::string::npos);
}

TEST(Listing, ReadsValuesAndTextsAfterTheSettings) {
    // Program and settings are given together to show that the listing reports the state after
    // both. "feedback 2" is typed in lower case but must be listed under its own spelling.
    const auto result = runRender(
        {"--list", "--program", "3", "--set", "Pan 1=0.75", "--set", "feedback 2=0.5"}, ".");
    ASSERT_EQ(result.exitStatus, 0) << result.err;
    EXPECT_TRUE(std::regex_search(result.out,
                                  std::regex(R"(\n\s*6\s+Pan 1\s+0\.750000\s+Auto 50%\s+width\n)")))
        << result.out;
    EXPECT_TRUE(std::regex_search(
        result.out, std::regex(R"(\n\s*10\s+Feedback 2\s+0\.500000\s+50%\s+amount\n)")));
    EXPECT_NE(result.out.find("programs (current 3):"), std::string::npos);
    EXPECT_NE(result.out.find("\n    3* Default\n"), std::string::npos);
}

// With no feedback the lite effect's last sound is its one echo at 16537. The quiet window that
// follows outlasts the longest delay either effect has: 88199 frames plus 0.1 s.
TEST(Tail, RunsUntilQuietForLongerThanTheLongestDelay) {
    TemporaryFolder folder;
    writeSound(folder / "in.wav", impulse(1, 44100, 4410), kFloatWav);
    const auto result =
        runRender({"--plugin", "lite", "--set", "Feedback=0", "in.wav", "out.wav"}, folder.path());
    ASSERT_EQ(result.exitStatus, 0) << result.err;
    // 16538 counts the frames up to and including the echo at 16537. The 4410 is the 0.1 s at
    // 44100 Hz; that the input is also 4410 frames long is coincidence and plays no part in the
    // sum, which is 109147.
    EXPECT_EQ(readSound(folder / "out.wav").frames(), 16538 + 88199 + 4410);
    EXPECT_EQ(result.out.rfind("4410 frames in, 109147 frames out, 2.47 s of audio", 0), 0u)
        << result.out;
    // The speed printed before these words varies from run to run, so only the fixed ends of the
    // line are checked.
    EXPECT_NE(result.out.find("faster than real time\n"), std::string::npos);
    EXPECT_EQ(result.err, "");
}

struct LongestEchoCase {
    const char* what;
    const char* plugin;
    int sampleRate;
    int blockSize;
};

void PrintTo(const LongestEchoCase& c, std::ostream* os) { *os << c.what; }

class LongestEcho : public testing::TestWithParam<LongestEchoCase> {};

// The worst case for the quiet rule: a click on the input's last frame, and one echo of it at the
// longest delay (30 bpm, whole beats, 32 of them: 88199 frames at any rate), no feedback. The
// input's own quiet frames must not count, and the frame that breaks the silence may lie anywhere
// in a block.
TEST_P(LongestEcho, IsInTheFileWithTheWholeQuietWindowAfterIt) {
    const auto& c = GetParam();
    // The click then sits at frame 3000, which is inside a block for sizes 512 and 4096 and not at
    // its edge.
    constexpr long kInputFrames = 3001;
    TemporaryFolder folder;
    // The empty channel list leaves the sound silent, and since it is mono the last sample is also
    // the last frame.
    Sound click = impulse(1, c.sampleRate, kInputFrames, {});
    click.samples.back() = 1.0f;
    writeSound(folder / "in.wav", click, kFloatWav);
    // Tempo=0 asks for the slowest tempo and Measure=1 for whole beats. At 30 bpm a beat lasts 2
    // s, so 32 beats ask for 64 s, far more than 88199 frames at both rates used; the delay
    // therefore sits at its limit.
    std::vector<std::string> arguments = {
        "--plugin", c.plugin,  "--block", std::to_string(c.blockSize),
        "--set",    "Tempo=0", "--set",   "Measure=1"};
    const bool lite = std::string(c.plugin) == "lite";
    // The lite effect has a single Delay and Feedback, the full one numbers them 1 and 2. The
    // suffix is empty or " 1" and " 2", so the same loop builds names such as "Delay" and "Delay
    // 2".
    for (const char* line : lite ? std::vector<const char*>{""} : std::vector{" 1", " 2"}) {
        arguments.insert(arguments.end(), {"--set", std::string("Delay") + line + "=1", "--set",
                                           std::string("Feedback") + line + "=0"});
    }
    arguments.insert(arguments.end(), {"in.wav", "out.wav"});

    const auto result = runRender(arguments, folder.path());
    ASSERT_EQ(result.exitStatus, 0) << result.err;
    EXPECT_EQ(result.err, "");
    const Sound out = readSound(folder / "out.wav");
    const long echo = kInputFrames - 1 + 88199;
    // The window is a fixed number of frames plus a part that follows the rate. At 22050 Hz it is
    // 88199 + 2205 = 90404; with the echo at 3000 + 88199 = 91199 the file has 91199 + 1 + 90404 =
    // 181604 frames.
    const long window = 88199 + std::lround(0.1 * c.sampleRate);
    ASSERT_EQ(out.frames(), echo + 1 + window);
    for (int channel = 0; channel < out.channels; ++channel) {
        // Asks for three, one more than lite should have and two more than ondrel, so a stray
        // repeat changes the size and fails the next check.
        const auto loud = loudFrames(out, channel, 3);
        const long firstAfterInput = lite ? 1 : 0;  // the lite effect passes the click itself
        ASSERT_EQ(loud.size(), std::size_t(firstAfterInput + 1)) << "channel " << channel;
        EXPECT_EQ(loud[firstAfterInput].frame, echo) << "channel " << channel;
    }
}

// Blocks of one frame make every frame a block edge, while 512 and 4096 put the click inside a
// block. Both effects are run at a low and a high rate, since part of the window scales with the
// rate.
INSTANTIATE_TEST_SUITE_P(
    Cases, LongestEcho,
    testing::Values(LongestEchoCase{"OndrelAt22050Block1", "ondrel", 22050, 1},
                    LongestEchoCase{"OndrelAt22050Block512", "ondrel", 22050, 512},
                    LongestEchoCase{"OndrelAt96000Block4096", "ondrel", 96000, 4096},
                    LongestEchoCase{"OndrelAt96000Block1", "ondrel", 96000, 1},
                    LongestEchoCase{"LiteAt22050Block4096", "lite", 22050, 4096},
                    LongestEchoCase{"LiteAt96000Block512", "lite", 96000, 512},
                    LongestEchoCase{"LiteAt96000Block1", "lite", 96000, 1}),
    [](const auto& info) { return std::string(info.param.what); });

// Full feedback never dies away: the tail stops at 30 s and says so.
TEST(Tail, CutAtThirtySecondsWhileSoundingIsReported) {
    TemporaryFolder folder;
    // At 8000 Hz thirty seconds are only 240000 frames, which keeps this long tail cheap. The
    // quiet window would be 88199 + 800 = 88999 frames, so it would fit well before the limit if
    // the sound died away.
    writeSound(folder / "in.wav", impulse(1, 8000, 800), kFloatWav);
    const auto result = runRender(
        {"--plugin", "lite", "--set", "Feedback=1", "--block", "4096", "in.wav", "out.wav"},
        folder.path());
    ASSERT_EQ(result.exitStatus, 0) << result.err;
    // The limit counts from the end of the input. The total of 240800 is no multiple of the
    // 4096-frame block, so the cut must be exact to the frame and not to the block.
    EXPECT_EQ(readSound(folder / "out.wav").frames(), 800 + 30 * 8000);
    EXPECT_EQ(result.err,
              "ondrel-render: the output had not gone quiet when the tail reached 30 s; it is cut "
              "there (--tail SECONDS renders longer)\n");
}

TEST(Tail, GivenInSecondsAddsExactlyThatMuch) {
    TemporaryFolder folder;
    writeSound(folder / "in.wav", impulse(1, 44100, 4410), kFloatWav);
    const auto result = runRender({"--tail", "0.5", "in.wav", "out.wav"}, folder.path());
    ASSERT_EQ(result.exitStatus, 0) << result.err;
    // A given tail replaces the wait for quiet: 0.5 s at 44100 Hz is 22050 frames, and no quiet
    // window is added.
    EXPECT_EQ(readSound(folder / "out.wav").frames(), 4410 + 22050);
}

TEST(Output, Pcm24OnRequest) {
    TemporaryFolder folder;
    writeSound(folder / "in.wav", impulse(1, 44100, 4410), kFloatWav);
    const auto result = runRender(
        {"--plugin", "lite", "--pcm24", "--tail", "0", "in.wav", "out.wav"}, folder.path());
    ASSERT_EQ(result.exitStatus, 0) << result.err;
    // Compares container and sample format together, so the file must still be a WAV.
    EXPECT_EQ(readSound(folder / "out.wav").format, SF_FORMAT_WAV | SF_FORMAT_PCM_24);
}

TEST(Input, SeveralChannelsAreMixedToMonoForAOneInputPlugin) {
    TemporaryFolder folder;
    // Only channel 0 carries the impulse, so the mean of the two channels is (1 + 0) / 2 = 0.5. A
    // sum would give 1.0, and taking the second channel alone would give silence.
    writeSound(folder / "in.wav", impulse(2, 44100, 4410, {0}), kFloatWav);
    const auto result =
        runRender({"--plugin", "lite", "--tail", "0", "in.wav", "out.wav"}, folder.path());
    ASSERT_EQ(result.exitStatus, 0) << result.err;
    // The mix is announced on stderr although the run succeeds, unlike a mono input, which leaves
    // stderr empty.
    EXPECT_EQ(result.err, "ondrel-render: mixing 2 input channels to mono for the plug-in\n");
    const Sound out = readSound(folder / "out.wav");
    ASSERT_EQ(out.channels, 1);
    EXPECT_EQ(out.at(0, 0), 0.5f);
}

// The first of the pair is the spelling under test, the second the plain name whose listing it
// must reproduce.
class ShortName : public testing::TestWithParam<std::pair<const char*, const char*>> {};

// Each spelling lists the same parameters as the plain short name.
TEST_P(ShortName, NamesOurPluginInAnyCaseWithOrWithoutTheSuffix) {
    const auto [spelling, plain] = GetParam();
    const auto expected = runRender({"--list", "--plugin", plain}, ".");
    const auto result = runRender({"--list", "--plugin", spelling}, ".");
    ASSERT_EQ(result.exitStatus, 0) << result.err;
    EXPECT_EQ(result.out, expected.out);
}

INSTANTIATE_TEST_SUITE_P(Cases, ShortName,
                         testing::Values(std::pair{"Lite", "lite"},
                                         std::pair{"ondrel-lite", "lite"},
                                         std::pair{"OndrelLite.so", "lite"},
                                         std::pair{"ONDREL", "ondrel"},
                                         std::pair{"Ondrel.so", "ondrel"}),
                         [](const auto& info) {
                             // Test names may hold only letters, digits and underscores, so
                             // "OndrelLite.so" becomes "OndrelLiteso". Names must also differ
                             // within the suite: two spellings that differ only in punctuation
                             // would clash.
                             std::string name;
                             for (char c : std::string(info.param.first)) {
                                 if (std::isalnum(static_cast<unsigned char>(c))) name += c;
                             }
                             return name;
                         });

TEST(Version, IsPrintedAndNothingElseHappens) {
    const auto result = runRender({"--version"}, ".");
    EXPECT_EQ(result.exitStatus, 0);
    // regex_match has to cover the whole output, so an extra line fails the test while the numbers
    // themselves stay free to change.
    EXPECT_TRUE(
        std::regex_match(result.out, std::regex("ondrel-render [0-9]+\\.[0-9]+\\.[0-9]+\n")))
        << result.out;
}

// The link stays a link; the file it leads to, there or not yet, gets the render.
TEST(Output, ThroughASymbolicLinkGoesToItsTarget) {
    TemporaryFolder folder;
    writeSound(folder / "in.wav", impulse(1, 44100, 4410), kFloatWav);
    std::filesystem::create_directory(folder / "renders");
    // The target does not exist yet, so the link dangles when the render starts. Its relative path
    // is resolved from the folder that holds the link.
    std::filesystem::create_symlink("renders/target.wav", folder / "out.wav");
    const auto result =
        runRender({"--plugin", "lite", "--tail", "0", "in.wav", "out.wav"}, folder.path());
    ASSERT_EQ(result.exitStatus, 0) << result.err;
    // is_symlink looks at the name itself and does not follow it, so a regular file put in the
    // link's place would fail here.
    EXPECT_TRUE(std::filesystem::is_symlink(folder / "out.wav"));
    EXPECT_EQ(readSound(folder / "renders/target.wav").frames(), 4410);
    // Nothing else may remain beside the target, such as a partly written file under another name.
    EXPECT_EQ(filesIn(folder / "renders"), std::vector<std::string>{"target.wav"});
}

}  // namespace
