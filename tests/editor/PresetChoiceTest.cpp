// Which preset the preset menu names for the values the controls hold: each preset's own, with
// its values as any host's grid hands them back, and none for values that are no preset's.
#include <gtest/gtest.h>

#include <vector>

#include "ControlEdits.h"
#include "EditorEffect.h"
#include "PresetChoice.h"
#include "Vst3Grid.h"

namespace ondrel::editor {
namespace {

class PresetChoice : public ::testing::TestWithParam<const EditorEffect& (*)()> {
  protected:
    const EditorEffect& effect() const { return GetParam()(); }
    // The values as the controls keep them after a host sent preset k's through VST 3's grid,
    // where a stepped value comes back as the middle of its step.
    std::vector<float> heldAfterHost(int32_t k) const {
        std::vector<float> values;
        for (int32_t i = 0; i < effect().numParameters; ++i) {
            const ParameterDescription& parameter = effect().parameters[i];
            float value = 0.0f;
            vst3::effectValue(parameter,
                              vst3::hostValue(parameter, presetValue(effect().presets.presets[k],
                                                                     effect().parameters, i)),
                              value);
            values.push_back(keptValue(parameter, value));
        }
        return values;
    }
};

TEST_P(PresetChoice, NamesEachPresetByItsValues) {
    for (int32_t k = 0; k < effect().presets.count; ++k) {
        SCOPED_TRACE(effect().presets.presets[k].name);
        EXPECT_EQ(presetOf(effect(), heldAfterHost(k).data()), k);
    }
}

TEST_P(PresetChoice, NamesNoneForValuesThatAreNoPresets) {
    std::vector<float> defaults;
    for (int32_t i = 0; i < effect().numParameters; ++i)
        defaults.push_back(keptValue(effect().parameters[i], effect().parameters[i].defaultValue));
    EXPECT_EQ(presetOf(effect(), defaults.data()), kNoPreset);
    // Any one value away from a preset's, except the tempo's, which presets keep (Tempo, Fine
    // and the last, Host Tempo).
    for (int32_t i = 0; i < effect().numParameters; ++i) {
        SCOPED_TRACE(effect().parameters[i].name);
        std::vector<float> values = heldAfterHost(1);
        const ParameterDescription& parameter = effect().parameters[i];
        values[std::size_t(i)] = wheeledValue(parameter, values[std::size_t(i)],
                                              values[std::size_t(i)] < 0.5f ? 1 : -1, false);
        EXPECT_EQ(presetOf(effect(), values.data()), effect().presets.keeps(i) ? 1 : kNoPreset);
    }
}

INSTANTIATE_TEST_SUITE_P(Effects, PresetChoice, ::testing::Values(ondrelEditor, ondrelLiteEditor),
                         [](const auto& info) { return std::string(info.param().title); });

}  // namespace
}  // namespace ondrel::editor
