/*
 * Presets and controls meet in the same kept form: presetSetting passes a preset's value through
 * keptValue, which lets presetOf compare floats exactly.
 */
#include "PresetChoice.h"

#include "ControlEdits.h"

namespace ondrel::editor {

float presetSetting(const EditorEffect& effect, int32_t preset, int32_t index) {
    return keptValue(effect.parameters[index],
                     presetValue(effect.presets.presets[preset], effect.parameters, index));
}

int32_t presetOf(const EditorEffect& effect, const float* values) {
    for (int32_t preset = 0; preset < effect.presets.count; ++preset) {
        int32_t i = 0;
        while (i < effect.numParameters &&
               (effect.presets.keeps(i) || presetSetting(effect, preset, i) == values[i]))
            ++i;
        // The index gets this far only if no parameter differed; of two equal presets the first
        // wins.
        if (i == effect.numParameters) return preset;
    }
    return kNoPreset;
}

}  // namespace ondrel::editor
