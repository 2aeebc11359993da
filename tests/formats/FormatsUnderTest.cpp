/*
 * Gives the format tests one table of the effects and one way to load, run and compare them. Each
 * loader passes through the same set-up, so every build starts at the same rate and block size and
 * their outputs can be compared sample by sample. Rendering goes through the common plugin
 * interface one block at a time, with the effect's state carrying over from call to call. The
 * remaining helpers turn saved records and displayed texts into plain values a test can compare.
 */
#include "FormatsUnderTest.h"

#include <algorithm>
#include <cstring>

#include "FormatTexts.h"
#include "TapeDelay.h"
#include "TapeDelayCI.h"

namespace ondrel::testing {
namespace {

// The VST 2 value of setting k.
Setting step(const EffectDescription& effect, int32_t index, int32_t k) {
    return {index, effect.parameters[index].stepValue(k)};
}

host::HostSettings hostSettings() {
    host::HostSettings settings;
    settings.sampleRate = kRate;
    settings.blockSize = kBlock;
    return settings;
}

// A template so that VST 3 and CLAP callers get back their own class, with the calls the common
// interface lacks. Rate and block size are set before resume, so that processing starts with them
// in place.
template <class Loaded>
std::unique_ptr<Loaded> setUp(std::unique_ptr<Loaded> plugin, bool resumed) {
    plugin->setSampleRate(kRate);
    plugin->setBlockSize(kBlock);
    if (resumed) plugin->resume();
    return plugin;
}

}  // namespace

// The directory that holds the binary: "/x/a.lv2/a.so" gives "/x/a.lv2". An empty path stays
// empty.
std::string EffectFormats::lv2Bundle() const {
    const std::string path = lv2Binary;
    return path.substr(0, path.rfind('/'));
}

// Built on the first call and kept until the program ends, so references to its entries stay
// valid.
const std::vector<EffectFormats>& effectFormats() {
    using S = TapeDelay;
    using L = TapeDelayCI;
    // The tempo arithmetic below: a beat at 250 lasts 60 / 250 = 0.24 s, or 1920 frames at 8000
    // Hz, and a sixteenth of it 120 frames, which is within the second block of 64.
    const EffectDescription& s = S::kDescription;
    const EffectDescription& l = L::kDescription;
    // Tempo 250 at 1/16 beat: 120 frames a beat division at kRate.
    static const std::vector<EffectFormats> effects = {
        {"Ondrel",
         &s,
         ONDREL_PLUGIN,
         ONDREL_VST3_PLUGIN,
         ONDREL_CLAP,
         ONDREL_LV2_BINARY,
         ONDREL_LV2_TTL,
         "urn:ondrel:ondrel",
         S::kTempo,
         S::kMeasure,
         {step(s, S::kTempo, 220),
          step(s, S::kMeasure, 0),
          step(s, S::kDelay1, 0),
          step(s, S::kDelay2, 1),
          {S::kFeedback1, 0.5f},
          {S::kFeedback2, 0.6f},
          {S::kPan1, 0.8f},
          {S::kPan2, 0.9f},
          {S::kLowCutoff, 0.3f},
          {S::kHighCutoff, 0.6f}}},
        {"OndrelLite",
         &l,
         ONDREL_LITE_PLUGIN,
         ONDREL_LITE_VST3_PLUGIN,
         ONDREL_LITE_CLAP,
         ONDREL_LITE_LV2_BINARY,
         ONDREL_LITE_LV2_TTL,
         "urn:ondrel:ondrel-lite",
         L::kTempo,
         L::kMeasure,
         {step(l, L::kTempo, 220),
          step(l, L::kMeasure, 0),
          step(l, L::kDelay, 0),
          {L::kFeedback, 0.5f},
          {L::kMix, 0.4f},
          {L::kLowCutoff, 0.3f},
          {L::kHighCutoff, 0.6f}}},
    };
    return effects;
}

std::unique_ptr<host::Plugin> loadVst2(const EffectFormats& effect) {
    return setUp(host::loadPlugin(effect.vst2, hostSettings()), true);
}

std::unique_ptr<host::Vst3Plugin> loadVst3(const EffectFormats& effect, bool resumed) {
    return setUp(host::Vst3Plugin::load(effect.vst3, hostSettings()), resumed);
}

std::unique_ptr<host::ClapPlugin> loadClap(const EffectFormats& effect, bool resumed) {
    return setUp(host::ClapPlugin::load(effect.clap, hostSettings()), resumed);
}

// Makes a single process call without splitting, so frames should not exceed the kBlock the plugin
// was set up for. The input is copied because process takes pointers to non-const samples.
Channels run(host::Plugin& plugin, const float* input, int32_t frames) {
    Channels out(std::size_t(plugin.numOutputs()), std::vector<float>(std::size_t(frames)));
    std::vector<float> in(input, input + frames);
    float* inputs[] = {in.data()};
    std::vector<float*> outputs;
    for (auto& channel : out) outputs.push_back(channel.data());
    plugin.process(inputs, outputs.data(), frames);
    return out;
}

// 150 frames of input go in as calls of 64, 64 and 22. Empty input gives the right number of
// channels, each empty.
Channels render(host::Plugin& plugin, const std::vector<float>& input) {
    Channels out(std::size_t(plugin.numOutputs()));
    for (std::size_t done = 0; done < input.size(); done += kBlock) {
        const int32_t frames = int32_t(std::min<std::size_t>(kBlock, input.size() - done));
        const Channels block = run(plugin, input.data() + done, frames);
        for (std::size_t c = 0; c < out.size(); ++c)
            out[c].insert(out[c].end(), block[c].begin(), block[c].end());
    }
    return out;
}

int64_t firstDifference(const Channels& a, const Channels& b) {
    // Renders of different shape count as differing from the start.
    if (a.size() != b.size()) return 0;
    for (std::size_t c = 0; c < a.size(); ++c) {
        if (a[c].size() != b[c].size()) return 0;
        // Comparing bytes tells 0.0 from -0.0 and lets identical NaNs match, neither of which ==
        // would do. With 100 frames a channel, a difference at frame 5 of channel 1 returns 105.
        for (std::size_t i = 0; i < a[c].size(); ++i)
            if (std::memcmp(&a[c][i], &b[c][i], sizeof(float)) != 0)
                return int64_t(c * a[c].size() + i);
    }
    return -1;
}

float recordValue(const std::vector<uint8_t>& record, int32_t index) {
    // "OndS", the two versions, the effect's id and the number of values come first.
    constexpr std::size_t kValuesAt = 16;
    // Each value takes four bytes, so index 3 is read from bytes 28 to 31. A record too short for
    // that, such as the empty one a test passes when saving failed, gives -1.
    const std::size_t at = kValuesAt + 4 * std::size_t(index);
    float value = -1.0f;
    if (record.size() >= at + 4) std::memcpy(&value, record.data() + at, 4);
    return value;
}

std::string valueText(const ParameterDescription& parameter, float value) {
    char text[2 * kParameterTextSize] = {};
    writeValueText(parameter, value, text, sizeof text);
    return text;
}

// The controller knows parameters by id, so the storage index is translated first.
std::string vst3Text(host::Vst3Plugin& plugin, int32_t index, double value) {
    vst3::String128 text{};
    if (plugin.controller().getParamStringByValue(plugin.parameterId(index), value, text) !=
        vst3::kResultOk)
        return "";
    std::string ascii;
    // Stops at the terminator or at the array's 128 units, whichever comes first. Each UTF-16 unit
    // is narrowed to one char, which keeps ASCII text only.
    for (std::size_t i = 0; i < 128 && text[i]; ++i) ascii += char(text[i]);
    return ascii;
}

}  // namespace ondrel::testing
