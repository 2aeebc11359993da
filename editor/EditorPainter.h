// Draws the whole editor in its own units with cairo: the title row with the preset menu,
// sections, controls, the open list or text entry, and the echo view.
#pragma once

#include <cstdint>
#include <string>

#include "EchoPicture.h"
#include "EditorLayout.h"
#include "XLibrary.h"

namespace ondrel::editor {

// What is open on top of the controls.
struct EditorOverlay {
    int32_t choiceList = -1;  // the parameter whose list is open
    bool presetList = false;  // the preset menu is open
    int32_t hoveredRow = -1;  // the open list's row under the pointer
    int32_t textEntry = -1;   // the parameter whose value is being typed
    std::string typed;
};

struct EditorScene {
    const EditorEffect& effect;
    const EditorLayout& layout;
    const float* values;
    const EchoPicture& echoes;
    const EditorOverlay& overlay;
};

// The list of a choice: one row per step under its box, moved up to stay in the window.
Box choiceListBox(const ControlPlace& place, int32_t steps);
inline constexpr double kChoiceRow = 17.0;
// The open preset menu: a row per preset, its name and its description, under the menu's box,
// which stays in sight, and reaching left as far as the descriptions need.
Box presetListBox(const EditorLayout& layout, int32_t presets);
inline constexpr double kPresetRow = 20.0;
// The row of a list at a point, or -1 when the point lies outside it.
int32_t rowAt(const Box& list, double rowHeight, int32_t rows, double x, double y);

void paintEditor(const XLibrary& x, cairo_t* cr, const EditorScene& scene);

}  // namespace ondrel::editor
