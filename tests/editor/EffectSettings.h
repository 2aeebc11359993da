// An effect's values as the echo view tests give them: its defaults, with some parameters set
// by the name the host shows.
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "EditorEffect.h"

namespace ondrel::editor {

using Setting = std::pair<std::string, float>;

inline std::string trimmed(std::string text) {
    while (!text.empty() && text.back() == ' ') text.pop_back();
    return text;
}

inline std::vector<float> valuesOf(const EditorEffect& effect,
                                   const std::vector<Setting>& settings) {
    std::vector<float> values;
    for (int32_t i = 0; i < effect.numParameters; ++i)
        values.push_back(effect.parameters[i].defaultValue);
    for (const auto& [name, value] : settings) {
        bool found = false;
        for (int32_t i = 0; i < effect.numParameters; ++i) {
            if (trimmed(effect.parameters[i].name) != name) continue;
            values[std::size_t(i)] = value;
            found = true;
        }
        EXPECT_TRUE(found) << name;
    }
    return values;
}

}  // namespace ondrel::editor
