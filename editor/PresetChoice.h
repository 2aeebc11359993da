// The factory presets as the preset menu offers them: pure functions of the effect's tables, so
// that the menu and the tests agree on what a preset sets and which one the values are.
#pragma once

#include <cstdint>

#include "EditorEffect.h"

namespace ondrel::editor {

// What the menu shows while the values are no preset's.
inline constexpr int32_t kNoPreset = -1;
inline constexpr char kNoPresetText[] = "-";

// The value preset gives parameter index (its own or the default, as the core has it), as the
// control keeps it.
float presetSetting(const EditorEffect& effect, int32_t preset, int32_t index);

// The preset whose every value the controls hold, those presets keep aside, or kNoPreset.
int32_t presetOf(const EditorEffect& effect, const float* values);

}  // namespace ondrel::editor
