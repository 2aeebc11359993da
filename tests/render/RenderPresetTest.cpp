// ondrel-render --preset: each factory preset, named in any case, renders exactly as the
// VST 2 build set to the preset's values does, and --list names every preset.
#include <gtest/gtest.h>
#include <sndfile.h>

#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "RenderCommand.h"
#include "Signals.h"
#include "SoundFiles.h"
#include "TapeDelay.h"
#include "TapeDelayCI.h"

namespace {

using namespace ondrel;
using namespace ondrel::testing;

// Checks that choosing a preset by name gives the same sound as setting the preset's values one by
// one, and that the listing shows the presets. The table pairs the name given to --plugin with the
// description compiled into the test, so expected names, values and descriptions come from that
// description and not from a copy kept here. One test renders the same input twice per preset and
// compares the samples; the other only reads the text of --list.
struct PresetEffect {
    const char* plugin;
    const EffectDescription& description;
};

void PrintTo(const PresetEffect& effect, std::ostream* os) { *os << effect.plugin; }

const PresetEffect kEffects[] = {{"ondrel", kTapeDelayDescription},
                                 {"lite", kTapeDelayCIDescription}};

// Nine significant digits are enough for a float to survive the trip through text, so the --set
// values reach the tool unrounded.
std::string text(float value) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.9g", double(value));
    return buffer;
}

std::string upperCase(std::string name) {
    // toupper is undefined for a negative char, hence the cast.
    for (char& c : name) c = char(std::toupper(static_cast<unsigned char>(c)));
    return name;
}

class RenderPreset : public ::testing::TestWithParam<PresetEffect> {};

TEST_P(RenderPreset, RendersAsTheVst2BuildSetToThePresetsValues) {
    const EffectDescription& effect = GetParam().description;
    const TemporaryFolder folder;
    Sound input;
    input.samples = noise(4000);
    input.samples[0] = 1.0f;
    // Silence follows the 4000 frames of noise, so the effect's echoes are also compared where no
    // input covers them.
    input.samples.resize(20000, 0.0f);
    writeSound(folder / "in.wav", input, SF_FORMAT_WAV | SF_FORMAT_FLOAT);
    for (int32_t k = 0; k < effect.numPresets(); ++k) {
        const std::string name = effect.preset(k).name;
        SCOPED_TRACE(name);
        // Both renders take the same fixed tail; otherwise their lengths would depend on when each
        // falls quiet.
        const CommandResult preset =
            runRender({"--plugin", GetParam().plugin, "--preset", upperCase(name), "--tail", "0.5",
                       "in.wav", "preset.wav"},
                      folder.path());
        // The file names are reused for each preset, so a failed render must stop here, before a
        // file from the previous round is compared.
        ASSERT_EQ(preset.exitStatus, 0) << preset.err;
        std::vector<std::string> set{"--plugin", GetParam().plugin, "--tail", "0.5"};
        for (int32_t i = 0; i < effect.numVst2Parameters; ++i)
            set.insert(set.end(),
                       {"--set", std::to_string(i) + "=" + text(effect.presetValue(k, i))});
        set.insert(set.end(), {"in.wav", "values.wav"});
        const CommandResult values = runRender(set, folder.path());
        ASSERT_EQ(values.exitStatus, 0) << values.err;
        const Sound got = readSound(folder / "preset.wav");
        const Sound want = readSound(folder / "values.wav");
        // Equal sizes must be established first, since memcmp reads got's length from both
        // buffers.
        ASSERT_EQ(got.samples.size(), want.samples.size());
        EXPECT_EQ(std::memcmp(got.samples.data(), want.samples.data(),
                              got.samples.size() * sizeof(float)),
                  0);
    }
}

TEST_P(RenderPreset, ListNamesEveryPresetWithItsDescription) {
    const EffectDescription& effect = GetParam().description;
    const CommandResult result = runRender({"--list", "--plugin", GetParam().plugin}, ".");
    ASSERT_EQ(result.exitStatus, 0) << result.err;
    const std::size_t presets = result.out.find("presets (--preset NAME):\n");
    ASSERT_NE(presets, std::string::npos) << result.out;
    for (int32_t k = 0; k < effect.numPresets(); ++k) {
        const std::string name = effect.preset(k).name;
        // Searching from the presets heading keeps a name from matching in the lines above it.
        const std::size_t at = result.out.find("  " + name + " ", presets);
        ASSERT_NE(at, std::string::npos) << name;
        EXPECT_EQ(result.out.substr(result.out.find_first_not_of(' ', at + 2 + name.size()),
                                    std::strlen(effect.preset(k).description)),
                  effect.preset(k).description);
    }
}

INSTANTIATE_TEST_SUITE_P(Effects, RenderPreset, ::testing::ValuesIn(kEffects),
                         [](const auto& info) { return std::string(info.param.plugin); });

}  // namespace
