// The factory presets as VST 2 program files: one per preset for each effect, each read by the
// effect's own state reader as the preset's values, and loaded into the VST 2 build as a VST 2
// host loads a program (its id and count checked, then setParameter of each value).
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "HostedPlugin.h"
#include "StateRecord.h"
#include "TapeDelay.h"
#include "TapeDelayCI.h"

namespace ondrel::testing {
namespace {

namespace fs = std::filesystem;

// Runs the same two tests over both plug-ins, each paired with the description that supplies its
// preset names, values and id. One test compares the folder's listing with the preset names. The
// other takes the raw bytes of each file down two paths, through readState and through
// setParameter on a hosted plug-in, and expects both to end at the description's values.
struct Vst2Effect {
    const char* plugin;
    const EffectDescription& description;
};

// GoogleTest finds this by argument lookup and prints the name in failure messages instead of the
// struct's raw bytes.
void PrintTo(const Vst2Effect& effect, std::ostream* out) { *out << effect.description.name; }

const Vst2Effect kEffects[] = {{ONDREL_PLUGIN, kTapeDelayDescription},
                               {ONDREL_LITE_PLUGIN, kTapeDelayCIDescription}};

// Each byte is widened before its shift, as a promoted int could overflow at 24 bits. The caller
// ensures that at + 3 is in range.
uint32_t bigEndian32(const std::vector<uint8_t>& bytes, std::size_t at) {
    return uint32_t(bytes[at]) << 24 | uint32_t(bytes[at + 1]) << 16 |
           uint32_t(bytes[at + 2]) << 8 | uint32_t(bytes[at + 3]);
}

// A file that cannot be opened gives an empty vector, which the size assertion below catches.
std::vector<uint8_t> fileBytes(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

class FactoryPresetFiles : public ::testing::TestWithParam<Vst2Effect> {
  protected:
    const EffectDescription& effect = GetParam().description;
    // Initialised from effect, so it must stay declared after it.
    const fs::path folder = fs::path(ONDREL_FXP_PRESETS) / effect.name;
};

TEST_P(FactoryPresetFiles, OneProgramFilePerPresetAndNothingElse) {
    std::set<std::string> expected, found;
    for (int32_t k = 0; k < effect.numPresets(); ++k)
        expected.insert(std::string(effect.preset(k).name) + ".fxp");
    for (const auto& entry : fs::directory_iterator(folder))
        found.insert(entry.path().filename().string());
    EXPECT_EQ(found, expected);
}

TEST_P(FactoryPresetFiles, EachLoadsIntoTheVst2BuildAsThePresetsValues) {
    auto plugin = host::HostedPlugin::load(GetParam().plugin);
    const uint32_t id = uint32_t(effect.uniqueId);
    for (int32_t k = 0; k < effect.numPresets(); ++k) {
        const PresetDescription& preset = effect.preset(k);
        SCOPED_TRACE(preset.name);
        const std::vector<uint8_t> bytes = fileBytes(folder / (std::string(preset.name) + ".fxp"));
        const std::size_t count = std::size_t(plugin->numParameters());
        // Must come before the reads at fixed offsets, which have no bounds checks of their own.
        ASSERT_EQ(bytes.size(), 56 + 4 * count);
        EXPECT_EQ(std::memcmp(bytes.data(), "CcnK", 4), 0);
        // The size field leaves out the first 8 bytes: with 8 parameters the file has 88 bytes and
        // the field holds 80.
        EXPECT_EQ(bigEndian32(bytes, 4), bytes.size() - 8);
        EXPECT_EQ(std::memcmp(bytes.data() + 8, "FxCk", 4), 0);
        EXPECT_EQ(bigEndian32(bytes, 12), 1u);
        EXPECT_EQ(plugin->identifier(),
                  std::string({char(id >> 24), char(id >> 16), char(id >> 8), char(id)}));
        EXPECT_EQ(bigEndian32(bytes, 16), id);
        EXPECT_EQ(bigEndian32(bytes, 24), count);
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes.data()) + 28),
                  std::string(preset.name).substr(0, 27));

        EffectState read;
        ASSERT_TRUE(readState(bytes.data(), bytes.size(), effect, read));
        for (std::size_t i = 0; i < count; ++i) {
            const uint32_t bits = bigEndian32(bytes, 56 + 4 * i);
            float value = 0.0f;
            // Copies the bit pattern rather than converting the number: 0x3F800000 becomes 1.0f.
            std::memcpy(&value, &bits, sizeof value);
            plugin->setParameter(int32_t(i), value);
        }
        for (int32_t i = 0; i < effect.numParameters; ++i) {
            EXPECT_EQ(read.values[std::size_t(i)], effect.presetValue(k, i)) << i;
            // Parameters past the plug-in's own count have no value in the file, so only the
            // reader's result is checked for them.
            if (i < int32_t(count)) {
                EXPECT_EQ(plugin->parameter(i), effect.presetValue(k, i)) << i;
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Effects, FactoryPresetFiles, ::testing::ValuesIn(kEffects),
                         [](const auto& info) { return std::string(info.param.description.name); });

}  // namespace
}  // namespace ondrel::testing
