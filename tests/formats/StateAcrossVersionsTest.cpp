// States across versions, in VST 3 and CLAP: the records 1.0.0 saved open and play as the
// VST 2 build at their values; a later minor version's appended field is skipped; truncated,
// non-finite and future-major records are refused with nothing changed; and a state saved after
// a host sent values that are not finite opens again.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <limits>
#include <sstream>
#include <tuple>

#include "FormatsUnderTest.h"
#include "PluginCore.h"
#include "Signals.h"

namespace ondrel::testing {
namespace {

struct StateFormat {
    const char* name;
    const char* extension;  // of the files 1.0.0 saved
    std::unique_ptr<host::Plugin> (*open)(const EffectFormats& effect, bool resumed);
    bool (*load)(host::Plugin& plugin, const std::vector<uint8_t>& bytes);
    std::vector<uint8_t> (*save)(host::Plugin& plugin);
    // A value as this format's hosts send it, reaching the next block.
    void (*send)(host::Plugin& plugin, int32_t position, double value);
};

void PrintTo(const StateFormat& format, std::ostream* out) { *out << format.name; }

// Streams that hand the record out a few bytes at a time, as a host's may.
constexpr int32_t kPiece = 5;

const std::vector<StateFormat>& stateFormats() {
    static const std::vector<StateFormat> formats = {
        {"Vst3", ".vst3state",
         [](const EffectFormats& e, bool resumed) -> std::unique_ptr<host::Plugin> {
             return loadVst3(e, resumed);
         },
         [](host::Plugin& p, const std::vector<uint8_t>& bytes) {
             return static_cast<host::Vst3Plugin&>(p).restoreState(bytes, kPiece);
         },
         [](host::Plugin& p) { return static_cast<host::Vst3Plugin&>(p).saveState(); },
         [](host::Plugin& p, int32_t position, double value) {
             static_cast<host::Vst3Plugin&>(p).setParameterAt(position, 0, value);
         }},
        {"Clap", ".clapstate",
         [](const EffectFormats& e, bool resumed) -> std::unique_ptr<host::Plugin> {
             return loadClap(e, resumed);
         },
         [](host::Plugin& p, const std::vector<uint8_t>& bytes) {
             return static_cast<host::ClapPlugin&>(p).loadState(bytes, kPiece);
         },
         [](host::Plugin& p) {
             return static_cast<host::ClapPlugin&>(p).saveState().value_or(std::vector<uint8_t>{});
         },
         [](host::Plugin& p, int32_t position, double value) {
             static_cast<host::ClapPlugin&>(p).setPlainValue(position, value);
         }},
    };
    return formats;
}

struct SavedState {
    std::string file;
    std::vector<uint8_t> bytes;
    std::vector<float> values;
    bool bypass;
};

std::vector<uint8_t> readBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    EXPECT_TRUE(in) << path;
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The effect's id in a record, after "OndS" and the two versions; 0 when it is too short.
int32_t effectIdOf(const std::vector<uint8_t>& record) {
    int32_t id = 0;
    if (record.size() >= 12) std::memcpy(&id, record.data() + 8, sizeof id);
    return id;
}

// The files of the effect and format with the values values.txt gives for each.
std::vector<SavedState> savedStates(const EffectFormats& e, const StateFormat& format) {
    const std::string folder = ONDREL_STATE_FILES;
    std::ifstream list(folder + "/values.txt");
    EXPECT_TRUE(list);
    std::vector<SavedState> states;
    for (std::string line; std::getline(list, line);) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream fields(line);
        std::string file;
        fields >> file;
        file.pop_back();  // the colon
        if (file.size() < std::strlen(format.extension) ||
            file.substr(file.size() - std::strlen(format.extension)) != format.extension)
            continue;
        SavedState state{file, readBytes(folder + "/" + file), {}, false};
        if (effectIdOf(state.bytes) != e.description->uniqueId) continue;
        for (std::string word; fields >> word && word != "bypass";) {
            const uint32_t bits = uint32_t(std::stoul(word, nullptr, 16));
            float value;
            std::memcpy(&value, &bits, sizeof value);
            state.values.push_back(value);
        }
        int bypass = 0;
        fields >> bypass;
        state.bypass = bypass == 1;
        // 1.0.0 had the VST 2 parameters alone; what came later takes its default.
        EXPECT_EQ(state.values.size(), std::size_t(e.description->numVst2Parameters)) << file;
        for (int32_t i = int32_t(state.values.size()); i < e.numParams(); ++i)
            state.values.push_back(e.parameter(i).defaultValue);
        states.push_back(state);
    }
    return states;
}

// The effect's parameters and the bypass (VST 3's preset selector after them is no state).
std::vector<std::string> texts(const host::Plugin& plugin, int32_t numParams) {
    std::vector<std::string> all;
    for (int32_t i = 0; i <= numParams; ++i) all.push_back(plugin.parameterDisplay(i));
    return all;
}

// An impulse, then noise: the echoes of one sample and of a full signal.
std::vector<float> stateInput() {
    std::vector<float> input = noise(6000);
    input[0] = 1.0f;
    return input;
}

class StateAcrossVersions
    : public ::testing::TestWithParam<std::tuple<EffectFormats, StateFormat>> {
  protected:
    const EffectFormats& e = std::get<0>(GetParam());
    const StateFormat& format = std::get<1>(GetParam());

    // An instance that opened bytes before it started processing.
    std::unique_ptr<host::Plugin> opened(const std::vector<uint8_t>& bytes) {
        auto plugin = format.open(e, false);
        EXPECT_TRUE(format.load(*plugin, bytes));
        plugin->resume();
        return plugin;
    }
    // A record as this version writes it, of settings away from the defaults.
    std::vector<uint8_t> currentRecord() {
        const std::vector<SavedState> states = savedStates(e, format);
        for (const SavedState& s : states)
            if (!s.bypass && s.file.find("default") == std::string::npos)
                return format.save(*opened(s.bytes));
        ADD_FAILURE() << "no state away from the defaults";
        return {};
    }
};

TEST_P(StateAcrossVersions, StatesOf100OpenShowTheirValuesAndPlayAsVst2) {
    const std::vector<float> input = stateInput();
    const std::vector<SavedState> states = savedStates(e, format);
    EXPECT_EQ(states.size(), 3u);
    for (const SavedState& s : states) {
        SCOPED_TRACE(s.file);
        auto plugin = opened(s.bytes);
        // A stepped value shows its setting: Filter's 0.5 plays and shows "6 dB digital", where
        // VST 2's label reads "analog" from exactly one half on.
        std::vector<std::string> expected;
        for (int32_t i = 0; i < e.numParams(); ++i) {
            const ParameterDescription& p = e.parameter(i);
            const float v = s.values[std::size_t(i)];
            expected.push_back(valueText(p, p.isStepped() ? p.stepValue(p.stepOf(v)) : v));
        }
        expected.push_back(valueText(kBypassParameter, s.bypass ? 1.0f : 0.0f));
        EXPECT_EQ(texts(*plugin, e.numParams()), expected);
        const std::vector<uint8_t> resaved = format.save(*plugin);
        for (int32_t i = 0; i < e.numParams(); ++i)
            EXPECT_EQ(recordValue(resaved, i), s.values[std::size_t(i)]) << e.parameter(i).symbol;

        Channels reference;
        if (s.bypass) {
            // Bypassed from the first frame: the input on every output.
            reference.assign(std::size_t(e.numOutputs()), input);
        } else {
            auto vst2 = loadVst2(e);
            for (int32_t i = 0; i < e.numParams(); ++i)
                vst2->setParameter(i, s.values[std::size_t(i)]);
            reference = render(*vst2, input);
        }
        EXPECT_EQ(firstDifference(render(*plugin, input), reference), -1);
    }
}

TEST_P(StateAcrossVersions, BypassedStateLoadedWhilePlayingGivesTheInputOnceFaded) {
    const std::vector<float> input = stateInput();
    for (const SavedState& s : savedStates(e, format)) {
        if (!s.bypass) continue;
        auto plugin = format.open(e, true);
        render(*plugin, std::vector<float>(input.begin(), input.begin() + 1024));
        ASSERT_TRUE(format.load(*plugin, s.bytes));
        const Channels out = render(*plugin, input);
        // The fade lasts 10 ms: 80 frames at kRate.
        const std::size_t faded = 80;
        for (const auto& channel : out)
            EXPECT_TRUE(std::equal(channel.begin() + faded, channel.end(), input.begin() + faded))
                << s.file;
    }
}

TEST_P(StateAcrossVersions, ARecordWithAFieldOfALaterMinorVersionLoads) {
    const std::vector<uint8_t> record = currentRecord();
    ASSERT_GT(record.size(), 16u);
    std::vector<uint8_t> later = record;
    later[6] = uint8_t(later[6] + 1);  // the minor version, little-endian
    for (const uint8_t extra : {0x7f, 0x00, 0xff, 0x01, 0x42, 0x80, 0xc0, 0x3f})
        later.push_back(extra);
    auto plugin = opened(later);
    auto reference = opened(record);
    EXPECT_EQ(texts(*plugin, e.numParams()), texts(*reference, e.numParams()));
    EXPECT_EQ(format.save(*plugin), record);
    const std::vector<float> input = stateInput();
    EXPECT_EQ(firstDifference(render(*plugin, input), render(*reference, input)), -1);
}

TEST_P(StateAcrossVersions, FaultyRecordsAreRefusedAndChangeNothing) {
    const std::vector<uint8_t> good = currentRecord();
    ASSERT_GT(good.size(), 16u);
    std::vector<std::pair<std::string, std::vector<uint8_t>>> bad;
    for (std::size_t length = 0; length < good.size(); ++length)
        bad.push_back({"cut to " + std::to_string(length) + " bytes",
                       std::vector<uint8_t>(good.begin(), good.begin() + long(length))});
    for (const float nonFinite : {std::numeric_limits<float>::quiet_NaN(), INFINITY, -INFINITY}) {
        for (int32_t i = 0; i < e.numParams(); ++i) {
            std::vector<uint8_t> withNonFinite = good;
            std::memcpy(withNonFinite.data() + 16 + 4 * i, &nonFinite, sizeof nonFinite);
            bad.push_back(
                {std::to_string(nonFinite) + " as value " + std::to_string(i), withNonFinite});
        }
    }
    for (const uint8_t major : {2, 255}) {
        std::vector<uint8_t> future = good;
        future[4] = major;  // the major version, little-endian
        bad.push_back({"major version " + std::to_string(major), future});
    }

    auto plugin = opened(good);
    const std::vector<float> input = stateInput();
    const std::vector<float> start(input.begin(), input.begin() + 1024);
    auto twin = opened(good);
    EXPECT_EQ(firstDifference(render(*plugin, start), render(*twin, start)), -1);
    const std::vector<std::string> before = texts(*plugin, e.numParams());
    for (const auto& [what, bytes] : bad) {
        EXPECT_FALSE(format.load(*plugin, bytes)) << what;
        EXPECT_EQ(texts(*plugin, e.numParams()), before) << what;
        EXPECT_EQ(format.save(*plugin), good) << what;
    }
    EXPECT_EQ(firstDifference(render(*plugin, input), render(*twin, input)), -1);
}

TEST_P(StateAcrossVersions, AStateSavedAfterNonFiniteValuesOpensAndPlaysTheSame) {
    const std::vector<uint8_t> good = currentRecord();
    auto plugin = opened(good);
    const std::vector<float> block(std::size_t(kBlock), 0.25f);
    for (const double nonFinite :
         {std::numeric_limits<double>::quiet_NaN(), double(INFINITY), -double(INFINITY)}) {
        for (int32_t position = 0; position <= e.numParams(); ++position)
            format.send(*plugin, position, nonFinite);
        run(*plugin, block.data(), kBlock);
    }
    const std::vector<uint8_t> saved = format.save(*plugin);
    EXPECT_EQ(saved, good);
    auto fresh = format.open(e, false);
    ASSERT_TRUE(format.load(*fresh, saved));
    fresh->resume();
    auto reference = opened(good);
    EXPECT_EQ(texts(*fresh, e.numParams()), texts(*reference, e.numParams()));
    const std::vector<float> input = stateInput();
    EXPECT_EQ(firstDifference(render(*fresh, input), render(*reference, input)), -1);
}

std::string caseName(const ::testing::TestParamInfo<std::tuple<EffectFormats, StateFormat>>& info) {
    return std::string(std::get<0>(info.param).name) + std::get<1>(info.param).name;
}

INSTANTIATE_TEST_SUITE_P(Effects, StateAcrossVersions,
                         ::testing::Combine(::testing::ValuesIn(effectFormats()),
                                            ::testing::ValuesIn(stateFormats())),
                         caseName);

}  // namespace
}  // namespace ondrel::testing
