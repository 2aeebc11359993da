// Both plug-ins, loaded as built (VST 2 and VST 3), render a fixed table of sessions: every
// output sample and every text the host reads afterwards go into one digest per session, which
// must equal the one written here. The table and the digests are the same for the Linux and the
// Windows build: a platform whose sines, logarithms or formatting differ in a way anyone can
// hear or read fails here. A digest changes only with a deliberate change of what the effects do.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "HostedPlugin.h"
#include "Signals.h"
#include "TapeDelay.h"
#include "TapeDelayCI.h"
#include "Vst3Grid.h"

namespace {

using ondrel::host::HostedPlugin;

// FNV-1a over bytes: small, and defined the same everywhere.
class Digest {
  public:
    // Each byte is XORed in and the result multiplied, modulo 2^64 by unsigned wrap-around. The
    // running value carries over between calls, so the order of the bytes counts but their
    // division into calls does not: adding "ab" equals adding "a" and then "b". A size of 0
    // changes nothing.
    void add(const void* data, std::size_t size) {
        const auto* bytes = static_cast<const unsigned char*>(data);
        for (std::size_t i = 0; i < size; ++i) {
            value = (value ^ bytes[i]) * kPrime;
        }
    }
    // A sample by its bit pattern, least significant byte first on every platform.
    void add(float sample) {
        // Copies the bits instead of converting the number, so 0.0 and -0.0 give different digests
        // although they compare equal.
        uint32_t bits;
        std::memcpy(&bits, &sample, sizeof bits);
        // Shifting takes the bytes by significance and not by their place in memory: 1.0f, with
        // the bits 0x3F800000, is added as 00, 00, 80, 3F on any byte order.
        for (int byte = 0; byte < 4; ++byte) {
            const unsigned char b = (bits >> (8 * byte)) & 0xFF;
            add(&b, 1);
        }
    }
    // A text with its terminator, so that "ab" + "c" and "a" + "bc" differ.
    void add(const std::string& text) { add(text.c_str(), text.size() + 1); }
    // Reads the running value without closing the digest, so more could be added afterwards.
    uint64_t result() const { return value; }

  private:
    // The 64-bit FNV prime and, below it, the FNV offset basis, which is also the digest of no
    // bytes at all. Changing either one invalidates every digest in the tables below.
    static constexpr uint64_t kPrime = 0x100000001B3ull;
    uint64_t value = 0xCBF29CE484222325ull;
};

// The digests are compared as texts so that a failed test prints them the way the tables write
// them.
std::string hex(uint64_t value) {
    // Two characters for "0x", sixteen digits and the terminator make 19. The digits are padded
    // with zeros, so a digest that begins with 0x0A keeps its full width.
    char text[19];
    // The cast matches %llX on platforms where uint64_t is unsigned long.
    std::snprintf(text, sizeof text, "0x%016llX", static_cast<unsigned long long>(value));
    return text;
}

// A parameter index of the session's own effect and a value on the VST scale from 0 to 1. The same
// index means different parameters in the two effects.
struct Setting {
    int32_t index;
    float value;
};

// The table fills these members by position, so a new member in the middle would shift the values
// after it in every entry.
struct SessionCase {
    const char* what;
    // The VST 2 build. The VST 3 test compares this path with ONDREL_PLUGIN to find the matching
    // bundle.
    const char* path;
    float sampleRate;
    // Applied in this order before processing starts. With an empty list the plug-in renders with
    // the values it has after loading.
    std::vector<Setting> settings;
    // Must not be empty: renderSession takes its largest element and uses its size as a divisor.
    std::vector<int32_t> blockSplit;  // block lengths, repeated until the input ends
    uint64_t digest;
    uint64_t vst3Digest;  // the same session through the VST 3 bundle, whose texts differ
};

// googletest finds this overload through the argument's namespace and prints the session's name
// with it, instead of the raw bytes of the struct.
void PrintTo(const SessionCase& c, std::ostream* os) { *os << c.what; }

// More than one ring length, so that every line wraps and feeds back.
constexpr std::size_t kFrames = 100000;

// Every parameter's name, value text and label as the host reads them now.
void addTexts(Digest& digest, const ondrel::host::Plugin& plugin) {
    // The order of name, value text and label is part of the digest, as is the order of the
    // parameters, so reordering these calls changes every digest. The function only reads, and
    // what it adds depends on the values the plug-in holds at the time.
    for (int32_t p = 0; p < plugin.numParameters(); ++p) {
        digest.add(plugin.parameterName(p));
        digest.add(plugin.parameterDisplay(p));
        digest.add(plugin.parameterLabel(p));
    }
}

// vst3Grid: the parameters of a VST 3 bundle, whose host sends each setting on VST 3's grid.
uint64_t renderSession(const SessionCase& session, const char* path,
                       const ondrel::ParameterDescription* vst3Grid = nullptr) {
    // The path is passed apart from the session so that the same settings and blocks can go
    // through the VST 2 build or the VST 3 bundle. Each call loads its own instance, so no echoes
    // or settings of another session get into the digest.
    auto plugin = ondrel::host::loadPlugin(path, {});
    plugin->setSampleRate(session.sampleRate);
    // The plug-in is told the longest block it will get, before it is resumed. For the split 1, 7,
    // 255, 1024, 33 that is 1024, and no later call passes more frames.
    const int32_t longest = *std::max_element(session.blockSplit.begin(), session.blockSplit.end());
    plugin->setBlockSize(longest);
    for (const Setting& setting : session.settings) {
        // Without a grid the value goes through unchanged. With one, hostValue gives the value as
        // a VST 3 host would send it, and the grid is indexed by the setting's own index, so it
        // has to be the table of the effect being loaded.
        const float value =
            vst3Grid ? float(ondrel::vst3::hostValue(vst3Grid[setting.index], setting.value))
                     : setting.value;
        plugin->setParameter(setting.index, value);
    }
    // Comes after the sample rate, the block size and the settings, so processing starts with all
    // of them in place.
    plugin->resume();

    std::vector<float> input = ondrel::testing::noise(kFrames);
    input[0] = 1.0f;  // an impulse first, so that the echoes of one sample are in the digest too
    // Sized by what the loaded plug-in reports, so the same code renders effects with different
    // numbers of outputs.
    std::vector<std::vector<float>> outputs(std::size_t(plugin->numOutputs()),
                                            std::vector<float>(kFrames));
    // The channel pointers process gets, moved on to the current frame before each call.
    std::vector<float*> out(outputs.size());
    std::size_t start = 0;
    for (std::size_t block = 0; start < kFrames; ++block) {
        // The lengths repeat in turn and the last block is cut to what is left. With the split
        // 333, 17, each pair covers 350 frames, so 285 pairs reach frame 99750 and the next block
        // gets 250 frames instead of 333.
        const std::size_t frames = std::min<std::size_t>(
            std::size_t(session.blockSplit[block % session.blockSplit.size()]), kFrames - start);
        // A single pointer, as both effects are given one input channel.
        float* in[] = {input.data() + start};
        for (std::size_t c = 0; c < outputs.size(); ++c) out[c] = outputs[c].data() + start;
        plugin->process(in, out.data(), int32_t(frames));
        start += frames;
    }

    // Built only after the whole render, one complete channel after the other. The samples
    // therefore enter in the same order whatever the block split was.
    Digest digest;
    for (const auto& channel : outputs) {
        for (float sample : channel) digest.add(sample);
    }
    // The texts come last and are read after processing, so the digest also covers what the
    // plug-in shows once it has run.
    addTexts(digest, *plugin);
    return digest.result();
}

// The effects' own parameter indices.
using Stereo = ondrel::TapeDelay;
using Lite = ondrel::TapeDelayCI;

// Filter values: the slope in 6 dB steps, "digital" in the lower half, "analog" in the upper.
constexpr float kDigital[] = {0.0f, 0.05f, 0.175f, 0.3f, 0.425f};  // [stages]
// Indexed by the number of stages like kDigital: kAnalog[3] is 0.85, three stages or 18 dB per
// octave in the upper half. Index 0 is there to make the stage count usable as the index, and no
// session uses it.
constexpr float kAnalog[] = {0.0f, 0.55f, 0.7f, 0.85f, 1.0f};
// Wave values: SINE, SQUARE, TRI, SAW UP, SAW DN.
constexpr float kSine = 0.0f, kSquare = 0.3f, kTriangle = 0.5f, kSawUp = 0.7f, kSawDown = 1.0f;
// A pan value at which a line moves by its LFO instead of standing still. Sessions that set it
// also set that line's wave and speed, which have no part in the sound of a line with a fixed
// position.
constexpr float kAutoPan = 0.85f;

// Adds nothing to the base class. It gives the two tests below one shared table, so each session
// is rendered once as VST 2 and once as VST 3.
class SessionDigest : public testing::TestWithParam<SessionCase> {};

// Renders the session through the path written in its own entry, without a grid, so the settings
// reach the plug-in exactly as the table has them.
TEST_P(SessionDigest, OutputAndTextsMatchTheDigest) {
    EXPECT_EQ(hex(renderSession(GetParam(), GetParam().path)), hex(GetParam().digest));
}

// The VST 3 bundle of the same effect, on every platform as on every other.
TEST_P(SessionDigest, Vst3BundleMatchesItsDigest) {
    // The comparison is by content, because equal string literals need not share an address. Any
    // path other than ONDREL_PLUGIN counts as the Lite effect.
    const bool stereo = std::strcmp(GetParam().path, ONDREL_PLUGIN) == 0;
    const char* bundle = stereo ? ONDREL_VST3_PLUGIN : ONDREL_LITE_VST3_PLUGIN;
    // Has to belong to the same effect as the bundle, since renderSession looks up each setting's
    // description by its index.
    const ondrel::ParameterDescription* grid = stereo ? Stereo::kParameters : Lite::kParameters;
    // Compared with a digest of its own: besides the texts, a setting may reach the bundle as a
    // slightly different value after the step through the VST 3 grid.
    EXPECT_EQ(hex(renderSession(GetParam(), bundle, grid)), hex(GetParam().vst3Digest));
}

// The Ondrel sessions take each filter type through one to four stages and use each of the five
// waves, and the Lite ones take a smaller choice. Sample rates run from 22050 to 96000 and blocks
// from 1 to 4096 frames, with uneven splits to catch state that depends on block borders. The name
// of a session becomes part of the test's name, so it has to be unique and made of letters and
// digits.
INSTANTIATE_TEST_SUITE_P(Sessions, SessionDigest,
                         testing::Values(SessionCase{"OndrelDefaultProgram",
                                                     ONDREL_PLUGIN,
                                                     44100.0f,
                                                     {},
                                                     {512},
                                                     0xF1D8F7078A200F9Aull,
                                                     0xDF6602AF4949D963ull},
                                         SessionCase{"OndrelDigitalOneStageSine",
                                                     ONDREL_PLUGIN,
                                                     48000.0f,
                                                     {{Stereo::kTempo, 0.7f},
                                                      {Stereo::kFilter, kDigital[1]},
                                                      {Stereo::kLowCutoff, 0.3f},
                                                      {Stereo::kHighCutoff, 0.6f},
                                                      {Stereo::kFeedback1, 0.8f},
                                                      {Stereo::kPan1, kAutoPan},
                                                      {Stereo::kWave1, kSine},
                                                      {Stereo::kSpeed1, 0.1f},
                                                      {Stereo::kPan2, 0.2f}},
                                                     {1, 7, 255, 1024, 33},
                                                     0x4C50D8C5D36F3A22ull,
                                                     0x1EB974A805AD5CE4ull},
                                         SessionCase{"OndrelDigitalTwoStagesSquare",
                                                     ONDREL_PLUGIN,
                                                     22050.0f,
                                                     {{Stereo::kMeasure, 0.4f},
                                                      {Stereo::kFilter, kDigital[2]},
                                                      {Stereo::kHighCutoff, 0.45f},
                                                      {Stereo::kPan1, 0.95f},
                                                      {Stereo::kWave1, kSquare},
                                                      {Stereo::kSpeed1, 0.05f},
                                                      {Stereo::kPan2, kAutoPan},
                                                      {Stereo::kWave2, kTriangle},
                                                      {Stereo::kSpeed2, 0.2f}},
                                                     {333, 17},
                                                     0x54F10DDCACA0A3F3ull,
                                                     0xA3EAF7738DB8D39Eull},
                                         SessionCase{"OndrelAnalogThreeStagesTriangle",
                                                     ONDREL_PLUGIN,
                                                     96000.0f,
                                                     {{Stereo::kTempo, 0.9f},
                                                      {Stereo::kFine, 0.37f},
                                                      {Stereo::kFilter, kAnalog[3]},
                                                      {Stereo::kLowCutoff, 0.25f},
                                                      {Stereo::kHighCutoff, 0.55f},
                                                      {Stereo::kFeedback1, 0.9f},
                                                      {Stereo::kFeedback2, 0.7f},
                                                      {Stereo::kVol2, 0.8f},
                                                      {Stereo::kPan1, kAutoPan},
                                                      {Stereo::kWave1, kTriangle},
                                                      {Stereo::kSpeed1, 0.0f}},
                                                     {4096, 1, 99},
                                                     0x469DBD5057F0614Aull,
                                                     0x27CC9CA41C191620ull},
                                         SessionCase{"OndrelAnalogFourStagesSawUp",
                                                     ONDREL_PLUGIN,
                                                     44100.0f,
                                                     {{Stereo::kTempo, 1.0f},
                                                      {Stereo::kMeasure, 0.0f},
                                                      {Stereo::kDelay1, 0.2f},
                                                      {Stereo::kDelay2, 0.45f},
                                                      {Stereo::kFilter, kAnalog[4]},
                                                      {Stereo::kLowCutoff, 0.35f},
                                                      {Stereo::kHighCutoff, 0.7f},
                                                      {Stereo::kFeedback1, 0.95f},
                                                      {Stereo::kPan1, 1.0f},
                                                      {Stereo::kWave1, kSawUp},
                                                      {Stereo::kSpeed1, 0.3f},
                                                      {Stereo::kPan2, 0.6f},
                                                      {Stereo::kWave2, kSawDown},
                                                      {Stereo::kSpeed2, 0.6f}},
                                                     {64, 3, 500},
                                                     0xF642C904463B439Dull,
                                                     0x6F57A688212BEF10ull},
                                         SessionCase{"OndrelAnalogOneStageSawDown",
                                                     ONDREL_PLUGIN,
                                                     88200.0f,
                                                     {{Stereo::kFilter, kAnalog[1]},
                                                      {Stereo::kHighCutoff, 0.5f},
                                                      {Stereo::kFeedback2, 0.85f},
                                                      {Stereo::kVol1, 0.0f},
                                                      {Stereo::kPan2, kAutoPan},
                                                      {Stereo::kWave2, kSawDown},
                                                      {Stereo::kSpeed2, 0.15f}},
                                                     {2048, 127},
                                                     0x1D89DA965424C86Aull,
                                                     0xF47C395C7289C018ull},
                                         SessionCase{"OndrelDigitalFourStages",
                                                     ONDREL_PLUGIN,
                                                     32000.0f,
                                                     {{Stereo::kFilter, kDigital[4]},
                                                      {Stereo::kLowCutoff, 0.5f},
                                                      {Stereo::kHighCutoff, 0.8f}},
                                                     {160},
                                                     0x0A8E3B6646B33F23ull,
                                                     0xF2D34303880E5430ull},
                                         SessionCase{"OndrelAnalogTwoStages",
                                                     ONDREL_PLUGIN,
                                                     44100.0f,
                                                     {{Stereo::kFilter, kAnalog[2]},
                                                      {Stereo::kLowCutoff, 0.15f},
                                                      {Stereo::kHighCutoff, 0.65f},
                                                      {Stereo::kFeedback1, 1.0f}},
                                                     {441, 2},
                                                     0x734B50F975247514ull,
                                                     0x1C580A96AC8BE1E7ull},
                                         SessionCase{"OndrelDigitalThreeStages",
                                                     ONDREL_PLUGIN,
                                                     44100.0f,
                                                     {{Stereo::kFilter, kDigital[3]},
                                                      {Stereo::kLowCutoff, 0.4f},
                                                      {Stereo::kHighCutoff, 0.5f}},
                                                     {1000},
                                                     0xBD157DE08B8505AAull,
                                                     0x77BDE733268A172Dull},
                                         SessionCase{"LiteDefaultProgram",
                                                     ONDREL_LITE_PLUGIN,
                                                     44100.0f,
                                                     {},
                                                     {512},
                                                     0x098372E2DEFF8D2Eull,
                                                     0x7C90794B155F5A31ull},
                                         SessionCase{"LiteDigitalOneStage",
                                                     ONDREL_LITE_PLUGIN,
                                                     48000.0f,
                                                     {{Lite::kTempo, 0.8f},
                                                      {Lite::kFilter, kDigital[1]},
                                                      {Lite::kLowCutoff, 0.3f},
                                                      {Lite::kHighCutoff, 0.6f},
                                                      {Lite::kFeedback, 0.8f},
                                                      {Lite::kMix, 0.3f}},
                                                     {1, 7, 255, 1024, 33},
                                                     0x5D1D88D80C13D900ull,
                                                     0x0967DB9A3D2840BFull},
                                         SessionCase{"LiteDigitalThreeStages",
                                                     ONDREL_LITE_PLUGIN,
                                                     22050.0f,
                                                     {{Lite::kMeasure, 0.5f},
                                                      {Lite::kFilter, kDigital[3]},
                                                      {Lite::kHighCutoff, 0.45f},
                                                      {Lite::kMix, 0.75f}},
                                                     {333, 17},
                                                     0xC8D0DF518A3DB987ull,
                                                     0x043B7AAAC947AF70ull},
                                         SessionCase{"LiteAnalogTwoStages",
                                                     ONDREL_LITE_PLUGIN,
                                                     96000.0f,
                                                     {{Lite::kTempo, 1.0f},
                                                      {Lite::kDelay, 0.3f},
                                                      {Lite::kFilter, kAnalog[2]},
                                                      {Lite::kLowCutoff, 0.25f},
                                                      {Lite::kHighCutoff, 0.55f},
                                                      {Lite::kFeedback, 0.95f}},
                                                     {4096, 1, 99},
                                                     0x76E3B6EE99873E6Eull,
                                                     0xB77F23B32F0DE87Dull},
                                         SessionCase{"LiteAnalogFourStages",
                                                     ONDREL_LITE_PLUGIN,
                                                     44100.0f,
                                                     {{Lite::kFine, 0.5f},
                                                      {Lite::kFilter, kAnalog[4]},
                                                      {Lite::kLowCutoff, 0.2f},
                                                      {Lite::kHighCutoff, 0.7f},
                                                      {Lite::kFeedback, 1.0f},
                                                      {Lite::kMix, 0.0f}},
                                                     {64, 3, 500},
                                                     0x4FB591CF3B7DC3CBull,
                                                     0xAA0582796CA81D40ull}),
                         [](const auto& info) { return std::string(info.param.what); });

// Needs no settings, sample rate or blocks, as the texts are read without processing any audio.
struct TextsCase {
    const char* what;
    const char* path;
    uint64_t digest;
};

// The same help for failure messages as for SessionCase, chosen by the type of the argument.
void PrintTo(const TextsCase& c, std::ostream* os) { *os << c.what; }

// Every parameter's texts at values across its range and outside it, one at a time, where
// the formatting of tempos, decibels, percentages and frequencies meets the platform's
// logarithm and printf.
uint64_t textsAcrossTheRange(const char* path) {
    // A power of two, so each step / 256 is exact in a float and every platform asks for the texts
    // of exactly the same values. One step is 0.00390625.
    constexpr int kSteps = 256;
    // One value below and one above the range from 0 to 1. Whatever text the plug-in shows for
    // them goes into the digest, so its handling of such values is held fixed as well.
    const float outside[] = {-0.5f, 1.5f};
    // Loaded through HostedPlugin itself, whose programNames are read at the end.
    auto plugin = HostedPlugin::load(path);
    Digest digest;
    for (int32_t p = 0; p < plugin->numParameters(); ++p) {
        // Kept so that the parameter can be put back after its turn. The text of one parameter may
        // depend on another, as the LFO settings do on the pan, so each has to be read with the
        // others at their starting values.
        const float before = plugin->parameter(p);
        // The two outside values come first, then the 257 steps from 0 to 1 with both ends, which
        // makes 259 texts for each parameter.
        std::vector<float> values(std::begin(outside), std::end(outside));
        // The cast comes before the division. Dividing the integers would give 0 for every step
        // but the last.
        for (int step = 0; step <= kSteps; ++step) values.push_back(float(step) / kSteps);
        for (float value : values) {
            plugin->setParameter(p, value);
            // Only the value text is taken here. Names and labels are added once, after the loop.
            digest.add(plugin->parameterDisplay(p));
        }
        // Without this the parameter would stay at 1.0, the last value tried, for the rest of the
        // loop and for the texts added after it.
        plugin->setParameter(p, before);
    }
    // With every parameter put back, this adds the names, value texts and labels of the starting
    // state.
    addTexts(digest, *plugin);
    // The program names go in last and in the plug-in's order, so renaming, adding or moving a
    // program changes the digest.
    for (const std::string& name : plugin->programNames()) digest.add(name);
    return digest.result();
}

// A fixture of its own, because its parameter type differs from that of the sessions.
class TextsDigest : public testing::TestWithParam<TextsCase> {};

// One digest stands for all texts of a plug-in, so a failure shows that some text changed but not
// which one.
TEST_P(TextsDigest, EveryValueTextMatchesTheDigest) {
    EXPECT_EQ(hex(textsAcrossTheRange(GetParam().path)), hex(GetParam().digest));
}

// One entry for each VST 2 build. As above, the first member is used as the test's name and the
// digest was taken over the exact order of calls in textsAcrossTheRange, so a change of the steps
// or the outside values there needs new digests here.
INSTANTIATE_TEST_SUITE_P(Plugins, TextsDigest,
                         testing::Values(TextsCase{"Ondrel", ONDREL_PLUGIN, 0x5862F6A2760AEEF0ull},
                                         TextsCase{"OndrelLite", ONDREL_LITE_PLUGIN,
                                                   0xEE00F9A2362F2BEFull}),
                         [](const auto& info) { return std::string(info.param.what); });

}  // namespace
