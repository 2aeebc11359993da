// Both plug-ins, loaded as built, render a fixed table of sessions: every output sample and
// every text the host reads afterwards go into one digest per session, which must equal the
// one written here. The table and the digests are the same for the Linux and the Windows
// build: a platform whose sines, logarithms or formatting differ in a way anyone can hear or
// read fails here. A digest changes only with a deliberate change of what the effects do.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "HostedPlugin.h"
#include "Signals.h"

namespace {

using ondrel::host::HostedPlugin;

// FNV-1a over bytes: small, and defined the same everywhere.
class Digest {
  public:
    void add(const void* data, std::size_t size) {
        const auto* bytes = static_cast<const unsigned char*>(data);
        for (std::size_t i = 0; i < size; ++i) {
            value = (value ^ bytes[i]) * kPrime;
        }
    }
    // A sample by its bit pattern, least significant byte first on every platform.
    void add(float sample) {
        uint32_t bits;
        std::memcpy(&bits, &sample, sizeof bits);
        for (int byte = 0; byte < 4; ++byte) {
            const unsigned char b = (bits >> (8 * byte)) & 0xFF;
            add(&b, 1);
        }
    }
    // A text with its terminator, so that "ab" + "c" and "a" + "bc" differ.
    void add(const std::string& text) { add(text.c_str(), text.size() + 1); }
    uint64_t result() const { return value; }

  private:
    static constexpr uint64_t kPrime = 0x100000001B3ull;
    uint64_t value = 0xCBF29CE484222325ull;
};

std::string hex(uint64_t value) {
    char text[19];
    std::snprintf(text, sizeof text, "0x%016llX", static_cast<unsigned long long>(value));
    return text;
}

struct Setting {
    int32_t index;
    float value;
};

struct SessionCase {
    const char* what;
    const char* path;
    float sampleRate;
    std::vector<Setting> settings;
    std::vector<int32_t> blockSplit;  // block lengths, repeated until the input ends
    uint64_t digest;
};

void PrintTo(const SessionCase& c, std::ostream* os) { *os << c.what; }

// More than one ring length, so that every line wraps and feeds back.
constexpr std::size_t kFrames = 100000;

// Every parameter's name, value text and label as the host reads them now.
void addTexts(Digest& digest, const HostedPlugin& plugin) {
    for (int32_t p = 0; p < plugin.numParameters(); ++p) {
        digest.add(plugin.parameterName(p));
        digest.add(plugin.parameterDisplay(p));
        digest.add(plugin.parameterLabel(p));
    }
}

uint64_t renderSession(const SessionCase& session) {
    auto plugin = HostedPlugin::load(session.path);
    plugin->setSampleRate(session.sampleRate);
    const int32_t longest = *std::max_element(session.blockSplit.begin(), session.blockSplit.end());
    plugin->setBlockSize(longest);
    for (const Setting& setting : session.settings) {
        plugin->setParameter(setting.index, setting.value);
    }
    plugin->resume();

    std::vector<float> input = ondrel::testing::noise(kFrames);
    input[0] = 1.0f;  // an impulse first, so that the echoes of one sample are in the digest too
    std::vector<std::vector<float>> outputs(std::size_t(plugin->numOutputs()),
                                            std::vector<float>(kFrames));
    std::vector<float*> out(outputs.size());
    std::size_t start = 0;
    for (std::size_t block = 0; start < kFrames; ++block) {
        const std::size_t frames = std::min<std::size_t>(
            std::size_t(session.blockSplit[block % session.blockSplit.size()]), kFrames - start);
        float* in[] = {input.data() + start};
        for (std::size_t c = 0; c < outputs.size(); ++c) out[c] = outputs[c].data() + start;
        plugin->process(in, out.data(), int32_t(frames));
        start += frames;
    }

    Digest digest;
    for (const auto& channel : outputs) {
        for (float sample : channel) digest.add(sample);
    }
    addTexts(digest, *plugin);
    return digest.result();
}

// Parameter indices of Ondrel, then of OndrelLite.
enum : int32_t { kTempo, kFine, kMeasure };
enum : int32_t {
    kDelay1 = 3,
    kFeedback1,
    kVol1,
    kPan1,
    kWave1,
    kSpeed1,
    kDelay2,
    kFeedback2,
    kVol2,
    kPan2,
    kWave2,
    kSpeed2,
    kFilter,
    kLowCutoff,
    kHighCutoff
};
enum : int32_t {
    kLiteDelay = 3,
    kLiteFeedback,
    kLiteMix,
    kLiteFilter,
    kLiteLowCutoff,
    kLiteHighCutoff
};

// Filter values: the slope in 6 dB steps, "digital" in the lower half, "analog" in the upper.
constexpr float kDigital[] = {0.0f, 0.05f, 0.175f, 0.3f, 0.425f};  // [stages]
constexpr float kAnalog[] = {0.0f, 0.55f, 0.7f, 0.85f, 1.0f};
// Wave values: SINE, SQUARE, TRI, SAW UP, SAW DN.
constexpr float kSine = 0.0f, kSquare = 0.3f, kTriangle = 0.5f, kSawUp = 0.7f, kSawDown = 1.0f;
constexpr float kAutoPan = 0.85f;

class SessionDigest : public testing::TestWithParam<SessionCase> {};

TEST_P(SessionDigest, OutputAndTextsMatchTheDigest) {
    EXPECT_EQ(hex(renderSession(GetParam())), hex(GetParam().digest));
}

INSTANTIATE_TEST_SUITE_P(
    Sessions, SessionDigest,
    testing::Values(
        SessionCase{
            "OndrelDefaultProgram", ONDREL_PLUGIN, 44100.0f, {}, {512}, 0xF1D8F7078A200F9Aull},
        SessionCase{"OndrelDigitalOneStageSine",
                    ONDREL_PLUGIN,
                    48000.0f,
                    {{kTempo, 0.7f},
                     {kFilter, kDigital[1]},
                     {kLowCutoff, 0.3f},
                     {kHighCutoff, 0.6f},
                     {kFeedback1, 0.8f},
                     {kPan1, kAutoPan},
                     {kWave1, kSine},
                     {kSpeed1, 0.1f},
                     {kPan2, 0.2f}},
                    {1, 7, 255, 1024, 33},
                    0x4C50D8C5D36F3A22ull},
        SessionCase{"OndrelDigitalTwoStagesSquare",
                    ONDREL_PLUGIN,
                    22050.0f,
                    {{kMeasure, 0.4f},
                     {kFilter, kDigital[2]},
                     {kHighCutoff, 0.45f},
                     {kPan1, 0.95f},
                     {kWave1, kSquare},
                     {kSpeed1, 0.05f},
                     {kPan2, kAutoPan},
                     {kWave2, kTriangle},
                     {kSpeed2, 0.2f}},
                    {333, 17},
                    0x54F10DDCACA0A3F3ull},
        SessionCase{"OndrelAnalogThreeStagesTriangle",
                    ONDREL_PLUGIN,
                    96000.0f,
                    {{kTempo, 0.9f},
                     {kFine, 0.37f},
                     {kFilter, kAnalog[3]},
                     {kLowCutoff, 0.25f},
                     {kHighCutoff, 0.55f},
                     {kFeedback1, 0.9f},
                     {kFeedback2, 0.7f},
                     {kVol2, 0.8f},
                     {kPan1, kAutoPan},
                     {kWave1, kTriangle},
                     {kSpeed1, 0.0f}},
                    {4096, 1, 99},
                    0x469DBD5057F0614Aull},
        SessionCase{"OndrelAnalogFourStagesSawUp",
                    ONDREL_PLUGIN,
                    44100.0f,
                    {{kTempo, 1.0f},
                     {kMeasure, 0.0f},
                     {kDelay1, 0.2f},
                     {kDelay2, 0.45f},
                     {kFilter, kAnalog[4]},
                     {kLowCutoff, 0.35f},
                     {kHighCutoff, 0.7f},
                     {kFeedback1, 0.95f},
                     {kPan1, 1.0f},
                     {kWave1, kSawUp},
                     {kSpeed1, 0.3f},
                     {kPan2, 0.6f},
                     {kWave2, kSawDown},
                     {kSpeed2, 0.6f}},
                    {64, 3, 500},
                    0xF642C904463B439Dull},
        SessionCase{"OndrelAnalogOneStageSawDown",
                    ONDREL_PLUGIN,
                    88200.0f,
                    {{kFilter, kAnalog[1]},
                     {kHighCutoff, 0.5f},
                     {kFeedback2, 0.85f},
                     {kVol1, 0.0f},
                     {kPan2, kAutoPan},
                     {kWave2, kSawDown},
                     {kSpeed2, 0.15f}},
                    {2048, 127},
                    0x1D89DA965424C86Aull},
        SessionCase{"OndrelDigitalFourStages",
                    ONDREL_PLUGIN,
                    32000.0f,
                    {{kFilter, kDigital[4]}, {kLowCutoff, 0.5f}, {kHighCutoff, 0.8f}},
                    {160},
                    0x0A8E3B6646B33F23ull},
        SessionCase{
            "OndrelAnalogTwoStages",
            ONDREL_PLUGIN,
            44100.0f,
            {{kFilter, kAnalog[2]}, {kLowCutoff, 0.15f}, {kHighCutoff, 0.65f}, {kFeedback1, 1.0f}},
            {441, 2},
            0x734B50F975247514ull},
        SessionCase{"OndrelDigitalThreeStages",
                    ONDREL_PLUGIN,
                    44100.0f,
                    {{kFilter, kDigital[3]}, {kLowCutoff, 0.4f}, {kHighCutoff, 0.5f}},
                    {1000},
                    0xBD157DE08B8505AAull},
        SessionCase{
            "LiteDefaultProgram", ONDREL_LITE_PLUGIN, 44100.0f, {}, {512}, 0x098372E2DEFF8D2Eull},
        SessionCase{"LiteDigitalOneStage",
                    ONDREL_LITE_PLUGIN,
                    48000.0f,
                    {{kTempo, 0.8f},
                     {kLiteFilter, kDigital[1]},
                     {kLiteLowCutoff, 0.3f},
                     {kLiteHighCutoff, 0.6f},
                     {kLiteFeedback, 0.8f},
                     {kLiteMix, 0.3f}},
                    {1, 7, 255, 1024, 33},
                    0x5D1D88D80C13D900ull},
        SessionCase{"LiteDigitalThreeStages",
                    ONDREL_LITE_PLUGIN,
                    22050.0f,
                    {{kMeasure, 0.5f},
                     {kLiteFilter, kDigital[3]},
                     {kLiteHighCutoff, 0.45f},
                     {kLiteMix, 0.75f}},
                    {333, 17},
                    0xC8D0DF518A3DB987ull},
        SessionCase{"LiteAnalogTwoStages",
                    ONDREL_LITE_PLUGIN,
                    96000.0f,
                    {{kTempo, 1.0f},
                     {kLiteDelay, 0.3f},
                     {kLiteFilter, kAnalog[2]},
                     {kLiteLowCutoff, 0.25f},
                     {kLiteHighCutoff, 0.55f},
                     {kLiteFeedback, 0.95f}},
                    {4096, 1, 99},
                    0x76E3B6EE99873E6Eull},
        SessionCase{"LiteAnalogFourStages",
                    ONDREL_LITE_PLUGIN,
                    44100.0f,
                    {{kFine, 0.5f},
                     {kLiteFilter, kAnalog[4]},
                     {kLiteLowCutoff, 0.2f},
                     {kLiteHighCutoff, 0.7f},
                     {kLiteFeedback, 1.0f},
                     {kLiteMix, 0.0f}},
                    {64, 3, 500},
                    0x4FB591CF3B7DC3CBull}),
    [](const auto& info) { return std::string(info.param.what); });

struct TextsCase {
    const char* what;
    const char* path;
    uint64_t digest;
};

void PrintTo(const TextsCase& c, std::ostream* os) { *os << c.what; }

// Every parameter's texts at values across its range and outside it, one at a time, where
// the formatting of tempos, decibels, percentages and frequencies meets the platform's
// logarithm and printf.
uint64_t textsAcrossTheRange(const char* path) {
    constexpr int kSteps = 256;
    const float outside[] = {-0.5f, 1.5f};
    auto plugin = HostedPlugin::load(path);
    Digest digest;
    for (int32_t p = 0; p < plugin->numParameters(); ++p) {
        const float before = plugin->parameter(p);
        std::vector<float> values(std::begin(outside), std::end(outside));
        for (int step = 0; step <= kSteps; ++step) values.push_back(float(step) / kSteps);
        for (float value : values) {
            plugin->setParameter(p, value);
            digest.add(plugin->parameterDisplay(p));
        }
        plugin->setParameter(p, before);
    }
    addTexts(digest, *plugin);
    for (const std::string& name : plugin->programNames()) digest.add(name);
    return digest.result();
}

class TextsDigest : public testing::TestWithParam<TextsCase> {};

TEST_P(TextsDigest, EveryValueTextMatchesTheDigest) {
    EXPECT_EQ(hex(textsAcrossTheRange(GetParam().path)), hex(GetParam().digest));
}

INSTANTIATE_TEST_SUITE_P(Plugins, TextsDigest,
                         testing::Values(TextsCase{"Ondrel", ONDREL_PLUGIN, 0x5862F6A2760AEEF0ull},
                                         TextsCase{"OndrelLite", ONDREL_LITE_PLUGIN,
                                                   0xEE00F9A2362F2BEFull}),
                         [](const auto& info) { return std::string(info.param.what); });

}  // namespace
