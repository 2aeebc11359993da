// A factory preset as data: a name, a line that says what it is for, and the values it gives
// the VST 2 parameters that differ from their defaults. Every parameter it does not name,
// including any added after the VST 2 surface, takes its default, so a preset keeps its sound
// when a table grows.
#pragma once

#include <cstdint>

#include "ParameterDescription.h"
#include "ProgramName.h"

namespace ondrel {

// A preset's name fits a program name, so that a VST 2 host shows it whole.
inline constexpr int32_t kMaxPresetNameLength = int32_t(kProgramNameSize) - 1;

struct PresetValue {
    int32_t index;  // storage index, below numVst2Parameters
    float value;
};

struct PresetDescription {
    // What saved sessions and preset files know it by, in every format: lower case, digits and
    // '-', never changes.
    const char* key;
    const char* name;
    const char* description;  // one line
    const PresetValue* values;
    int32_t numValues;
};

template <int32_t N>
constexpr PresetDescription preset(const char* key, const char* name, const char* description,
                                   const PresetValue (&values)[N]) {
    return {key, name, description, values, N};
}

struct PresetTable {
    const PresetDescription* presets;
    int32_t count;
    // The parameters no preset changes: the song's tempo, and whether it follows the host's.
    // They belong to the song, not to the sound, so a preset chosen mid-song keeps its time.
    const int32_t* kept;
    int32_t numKept;

    bool keeps(int32_t index) const {
        for (int32_t i = 0; i < numKept; ++i)
            if (kept[i] == index) return true;
        return false;
    }
};

template <int32_t N, int32_t K>
constexpr PresetTable presetTable(const PresetDescription (&presets)[N], const int32_t (&kept)[K]) {
    return {presets, N, kept, K};
}

// What the preset gives parameter index of the table it was written for: its own value, or the
// parameter's default. A parameter the table keeps takes it only where nothing was set before
// (a preset file, an effect made with the preset).
inline float presetValue(const PresetDescription& preset, const ParameterDescription* parameters,
                         int32_t index) {
    for (int32_t i = 0; i < preset.numValues; ++i)
        if (preset.values[i].index == index) return preset.values[i].value;
    return parameters[index].defaultValue;
}

}  // namespace ondrel
