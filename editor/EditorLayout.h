// Where everything sits, in the editor's own units (one unit a pixel at scale 1): the title and
// the preset menu along the top, the sections side by side as columns of controls, the echo
// view below them.
#pragma once

#include <cstdint>
#include <vector>

#include "EditorEffect.h"

namespace ondrel::editor {

inline constexpr double kBaseWidth = 760.0;
inline constexpr double kBaseHeight = 580.0;

struct Box {
    double x = 0.0, y = 0.0, width = 0.0, height = 0.0;

    bool contains(double px, double py) const {
        return px >= x && px < x + width && py >= y && py < y + height;
    }
    double centreX() const { return x + width / 2.0; }
    double centreY() const { return y + height / 2.0; }
};

struct ControlPlace {
    int32_t index;
    Box cell;   // the whole control
    Box knob;   // where a drag starts: the knob, or a choice's list box
    Box value;  // the value text, which a click turns into a text entry
};

struct EditorLayout {
    Box presetMenu;             // the closed menu's box, at the right of the title row
    std::vector<Box> sections;  // in the effect's order, each with its title at the top
    std::vector<ControlPlace> controls;
    Box echoView;
};

EditorLayout editorLayout(const EditorEffect& effect);

// The control at a point, or null.
const ControlPlace* controlAt(const EditorLayout& layout, double x, double y);
// The place of parameter index's control; every parameter has one.
const ControlPlace& placeOf(const EditorLayout& layout, int32_t index);

}  // namespace ondrel::editor
