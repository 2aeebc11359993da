// What an effect is, as every format shows it: its name and ids, its parameters in the order
// they are stored, and its audio channels. Each effect has one constexpr description, read by
// every binding, the tools and the tests.
#pragma once

#include <cstdint>

#include "ParameterDescription.h"
#include "PresetDescription.h"

namespace ondrel {

// Four characters as one number, the first in the most significant byte.
constexpr int32_t fourCharCode(const char (&code)[5]) {
    return int32_t(uint32_t(uint8_t(code[0])) << 24 | uint32_t(uint8_t(code[1])) << 16 |
                   uint32_t(uint8_t(code[2])) << 8 | uint32_t(uint8_t(code[3])));
}

struct EffectDescription {
    const char* name;  // "Ondrel"
    int32_t uniqueId;  // the VST 2 id, also in the saved state
    // In storage order, which never changes: a new parameter is appended with a new id.
    const ParameterDescription* parameters;
    int32_t numParameters;
    // The VST 2 surface is fixed: the first numVst2Parameters, never more.
    int32_t numVst2Parameters;
    // The id of the bypass that formats with one add after the effect's parameters.
    uint32_t bypassId;
    // The id of the preset selector that VST 3 adds as its program-change parameter.
    uint32_t presetSelectorId;
    int32_t numInputs;
    int32_t numOutputs;
    // The factory presets, which every format offers in its own way.
    const PresetTable* presets;

    // The storage index of the parameter with this id; -1 when it has none.
    constexpr int32_t indexOf(uint32_t id) const {
        for (int32_t i = 0; i < numParameters; ++i)
            if (parameters[i].id == id) return i;
        return -1;
    }

    int32_t numPresets() const { return presets->count; }
    const PresetDescription& preset(int32_t k) const { return presets->presets[k]; }
    // What preset k gives parameter index: its own value, or the parameter's default.
    float presetValue(int32_t k, int32_t index) const {
        return ondrel::presetValue(preset(k), parameters, index);
    }
    // Whether loading a preset leaves parameter index as it is.
    bool presetKeeps(int32_t index) const { return presets->keeps(index); }
};

}  // namespace ondrel
