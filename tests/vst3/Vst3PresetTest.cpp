// The factory presets through each VST 3 bundle as a host sees them: the program list that
// IUnitInfo answers, the program-change parameter that selects one, and what setting it does
// on both sides (a host sets nothing else).
#include <gtest/gtest.h>

#include <string>

#include "StateRecord.h"
#include "Vst3Session.h"
#include "Vst3UnitAbi.h"

namespace ondrel::testing {
namespace {

// Picks the description by output count, since EffectUnderTest carries the parameter table but not
// the presets or the selector's id.
const EffectDescription& descriptionOf(const EffectUnderTest& e) {
    return e.outputs == 2 ? kTapeDelayDescription : kTapeDelayCIDescription;
}

// Narrows each 16-bit unit to one char up to the terminating zero, so it compares correctly only
// for ASCII text.
std::string ascii(const vst3::TChar* text) {
    std::string out;
    for (; *text; ++text) out += char(*text);
    return out;
}

class Vst3Presets : public ::testing::TestWithParam<EffectUnderTest> {
  protected:
    // Opens the bundle without settings, so each test starts from the defaults, and asks the
    // controller for its IUnitInfo. The query hands over a reference, which TearDown gives back.
    void SetUp() override {
        plugin = openVst3(GetParam(), 48000.0f, 256);
        void* units = nullptr;
        ASSERT_EQ(plugin->controller().queryInterface(vst3::IUnitInfo::kIid.bytes, &units),
                  vst3::kResultOk);
        unitInfo = static_cast<vst3::IUnitInfo*>(units);
        selector = plugin->numParameters() - 1;
    }
    void TearDown() override {
        // Null when SetUp stopped before the cast. The release comes while plugin still exists,
        // because the fixture's members are destroyed only after TearDown.
        if (unitInfo) unitInfo->release();
    }

    const EffectDescription& description = descriptionOf(GetParam());
    std::unique_ptr<host::Vst3Plugin> plugin;
    vst3::IUnitInfo* unitInfo = nullptr;
    // The host's index of the last parameter, for calls on plugin. Calls on the controller take
    // description.presetSelectorId instead.
    int32_t selector = -1;
};

TEST_P(Vst3Presets, OneRootUnitWithOneListOfThePresetsByName) {
    const int32_t count = description.numPresets();
    ASSERT_EQ(unitInfo->getUnitCount(), 1);
    vst3::UnitInfo unit{};
    ASSERT_EQ(unitInfo->getUnitInfo(0, unit), vst3::kResultOk);
    EXPECT_EQ(unit.id, vst3::kRootUnitId);
    EXPECT_EQ(unit.parentUnitId, vst3::kNoParentUnitId);
    EXPECT_EQ(ascii(unit.name), description.name);
    EXPECT_NE(unitInfo->getUnitInfo(1, unit), vst3::kResultOk);

    ASSERT_EQ(unitInfo->getProgramListCount(), 1);
    vst3::ProgramListInfo list{};
    ASSERT_EQ(unitInfo->getProgramListInfo(0, list), vst3::kResultOk);
    // The root unit refers to its list by this id; a mismatch would leave a host with a list that
    // belongs to no unit.
    EXPECT_EQ(list.id, unit.programListId);
    EXPECT_EQ(ascii(list.name), "Factory Presets");
    EXPECT_EQ(list.programCount, count);
    for (int32_t k = 0; k < count; ++k) {
        vst3::String128 name{};
        ASSERT_EQ(unitInfo->getProgramName(list.id, k, name), vst3::kResultOk) << k;
        EXPECT_EQ(ascii(name), description.preset(k).name);
    }
    vst3::String128 name{};
    // The nearest indices outside 0..count - 1, one on each side.
    for (const int32_t badIndex : {-1, count})
        EXPECT_NE(unitInfo->getProgramName(list.id, badIndex, name), vst3::kResultOk) << badIndex;
    EXPECT_NE(unitInfo->getProgramName(list.id + 1, 0, name), vst3::kResultOk);
    EXPECT_NE(unitInfo->getProgramInfo(list.id, 0, "MusicalInstrument", name), vst3::kResultOk);
}

TEST_P(Vst3Presets, TheSelectorIsTheListsOnlyProgramChangeAndCannotBeAutomated) {
    const vst3::ParameterInfo& info = plugin->parameterInfo(selector);
    EXPECT_EQ(info.id, description.presetSelectorId);
    // Compares the whole flag word, so an added kCanAutomate fails here too.
    EXPECT_EQ(info.flags, vst3::kIsProgramChange | vst3::kIsList);
    EXPECT_EQ(info.stepCount, description.numPresets() - 1);
    EXPECT_EQ(info.unitId, vst3::kRootUnitId);
    EXPECT_EQ(info.defaultNormalizedValue, 0.0);
    // Covers every parameter before the selector, the bypass included.
    for (int32_t i = 0; i < selector; ++i)
        EXPECT_EQ(plugin->parameterInfo(i).flags & vst3::kIsProgramChange, 0) << i;
}

// Program k is k / (n - 1), also after a trip through float, as a host's controls keep it.
TEST_P(Vst3Presets, TheSelectorShowsAndReadsThePresetNames) {
    vst3::IEditController& controller = plugin->controller();
    const vst3::ParamID id = description.presetSelectorId;
    // Also the divisor of every program's value, so at least two presets are needed: with one, 0 /
    // 0 would be no number.
    const int32_t last = description.numPresets() - 1;
    for (int32_t k = 0; k <= last; ++k) {
        // The float trip shifts most fractions slightly. With four presets, program 1 is 1/3,
        // comes back as about 0.33333334 and gives about 1.00000003 when multiplied by 3, yet the
        // plain value below must be exactly 1.
        const double value = double(float(double(k) / double(last)));
        vst3::String128 text{};
        ASSERT_EQ(controller.getParamStringByValue(id, value, text), vst3::kResultOk);
        EXPECT_EQ(ascii(text), description.preset(k).name);
        EXPECT_EQ(controller.normalizedParamToPlain(id, value), double(k));
        EXPECT_EQ(controller.plainParamToNormalized(id, double(k)), double(k) / double(last));
        vst3::ParamValue read = -1.0;
        std::u16string lower;
        // Typed names have to match whatever their case, and the value read back is the exact
        // double, without the float trip.
        for (const char* c = description.preset(k).name; *c; ++c)
            lower += char16_t(*c >= 'A' && *c <= 'Z' ? *c - 'A' + 'a' : *c);
        ASSERT_EQ(controller.getParamValueByString(id, lower.data(), read), vst3::kResultOk);
        EXPECT_EQ(read, double(k) / double(last));
    }
    vst3::ParamValue read = -1.0;
    std::u16string unknown = u"No Such Preset";
    EXPECT_NE(controller.getParamValueByString(id, unknown.data(), read), vst3::kResultOk);
}

// The controller shows the preset's values at once; the processor stores them from the
// selector's point in its next block, the bypass and the song's tempo untouched.
TEST_P(Vst3Presets, SettingTheSelectorLoadsThePresetOnBothSides) {
    const int32_t last = description.numPresets() - 1;
    // The bypass sits directly before the selector, after the effect's own parameters.
    const int32_t bypass = selector - 1;
    // Switched on, away from its off state, so that a preset load that reset it would show.
    plugin->setParameter(bypass, 1.0f);
    constexpr float kSongs = 0.75f;  // Tempo, Fine and Host Tempo as the song has them
    for (int32_t i = 0; i < description.numParameters; ++i)
        if (description.presetKeeps(i)) plugin->setParameter(i, kSongs);
    std::vector<float> in(64, 0.0f), left(64), right(64);
    float* inputs[] = {in.data()};
    float* outputs[] = {left.data(), right.data()};
    plugin->process(inputs, outputs, 64);
    // The kept values are read from the saved state because it holds the effect's own values,
    // while parameter() answers on VST 3's grid. The block before it is what brings the changes to
    // the processor.
    EffectState song;
    const std::vector<uint8_t> before = plugin->saveState();
    ASSERT_TRUE(readState(before.data(), before.size(), description, song));
    // The selector starts at 0, so going to the last program first is a real change; 0 then has to
    // load again after another preset.
    for (const int32_t k : {last, 0, last / 2}) {
        SCOPED_TRACE(description.preset(k).name);
        plugin->setParameter(selector, float(double(k) / double(last)));
        // Checked before the next block, so these values can come only from the controller's side.
        for (int32_t i = 0; i < description.numParameters; ++i)
            EXPECT_EQ(plugin->parameter(i),
                      description.presetKeeps(i)
                          ? kSongs
                          : float(vst3::hostValue(description.parameters[i],
                                                  description.presetValue(k, i))))
                << i;
        plugin->process(inputs, outputs, 64);
        EffectState state;
        const std::vector<uint8_t> saved = plugin->saveState();
        ASSERT_TRUE(readState(saved.data(), saved.size(), description, state));
        // Compared with presetValue directly, without hostValue: the processor must store the
        // preset's exact values, not their rounding to the grid.
        for (int32_t i = 0; i < description.numParameters; ++i)
            EXPECT_EQ(state.values[std::size_t(i)], description.presetKeeps(i)
                                                        ? song.values[std::size_t(i)]
                                                        : description.presetValue(k, i))
                << i;
        EXPECT_TRUE(state.bypass);
        EXPECT_EQ(plugin->parameter(bypass), 1.0f);
    }
}

// The bundle set to each preset through the selector alone, as Ardour sets it, sounds as the
// VST 2 build with the preset's values.
TEST_P(Vst3Presets, EachPresetRendersAsTheVst2BuildAtItsValues) {
    const int32_t last = description.numPresets() - 1;
    std::vector<float> input = testInput(6000);
    // Signal for 6000 frames, then 24000 of silence, half a second at this rate, so that the
    // decaying echoes are compared as well.
    input.resize(30000, 0.0f);
    for (int32_t k = 0; k <= last; ++k) {
        SCOPED_TRACE(description.preset(k).name);
        // New instances for each preset, so no echo or setting of the one before carries over.
        auto vst3 = openVst3(GetParam(), 48000.0f, 256);
        vst3->setParameter(vst3->numParameters() - 1, float(double(k) / double(last)));
        std::vector<Setting> values;
        // Only the parameters the VST 2 build has. Those a preset keeps stay at the bundle's
        // defaults, so the match also relies on presetValue agreeing with them there.
        for (int32_t i = 0; i < description.numVst2Parameters; ++i)
            values.push_back({i, description.presetValue(k, i)});
        auto vst2 = openPlugin(GetParam().vst2, 48000.0f, 256, values);
        EXPECT_EQ(firstDifference(render(*vst3, input, {256}), render(*vst2, input, {256})), -1);
    }
}

// Runs each test once per effect, with the effect's what as the name's suffix; it must be unique
// and hold only letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Effects, Vst3Presets, ::testing::ValuesIn(effectsUnderTest()), effectName);

}  // namespace
}  // namespace ondrel::testing
