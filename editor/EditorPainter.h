// Draws the whole editor in its own units with cairo: sections, controls, the open choice list
// or text entry, and the echo view.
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

void paintEditor(const XLibrary& x, cairo_t* cr, const EditorScene& scene);

}  // namespace ondrel::editor
