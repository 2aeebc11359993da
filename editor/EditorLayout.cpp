/*
 * Lays out the preset menu, the sections side by side with their controls stacked, and the echo
 * view below, in kBaseWidth x kBaseHeight units. editorLayout builds the boxes; controlAt and
 * placeOf then search them by point and by parameter index. Both return entries of the layout
 * itself, so it must outlive them.
 */
#include "EditorLayout.h"

#include <algorithm>

namespace ondrel::editor {
namespace {

constexpr double kMargin = 12.0;
constexpr double kTitleHeight = 28.0;
constexpr double kSectionTitle = 22.0;
constexpr double kCellHeight = 62.0;
constexpr double kKnobSize = 44.0;
// Five cells fit: 22 + 5 x 62 + 8 = 340, whatever number a section holds.
constexpr double kSectionsHeight = kSectionTitle + 5 * kCellHeight + 8.0;
constexpr double kChoiceHeight = 26.0;
constexpr double kPresetMenuWidth = 210.0;
constexpr double kPresetMenuTop = 7.0;  // its text on the title's baseline

}  // namespace

EditorLayout editorLayout(const EditorEffect& effect) {
    EditorLayout layout;
    layout.presetMenu = {kBaseWidth - kMargin - kPresetMenuWidth, kPresetMenuTop, kPresetMenuWidth,
                         kChoiceHeight};
    const double top = kTitleHeight + kMargin;
    const double count = double(effect.sections.size());
    // A margin precedes each section and one follows the last, so four sections share kBaseWidth -
    // 60.
    const double width = (kBaseWidth - kMargin * (count + 1)) / count;
    for (std::size_t s = 0; s < effect.sections.size(); ++s) {
        const Box section{kMargin + double(s) * (width + kMargin), top, width, kSectionsHeight};
        layout.sections.push_back(section);
        double y = section.y + kSectionTitle;
        for (const int32_t index : effect.sections[s].controls) {
            // A full array has no -1 and ends with the loop.
            if (index < 0) break;
            ControlPlace place{index, {section.x, y, width, kCellHeight}, {}, {}};
            const bool choice = effect.parameters[index].kind == ParameterKind::kChoice;
            const double textX = section.x + 8.0 + kKnobSize + 8.0;
            if (choice) {
                place.knob = {section.x + 8.0, y + 24.0, width - 16.0, kChoiceHeight};
                // A choice uses one box for both; a knob's value starts 8 + 44 + 8 = 60 from the
                // section's left.
                place.value = place.knob;
            } else {
                place.knob = {section.x + 8.0, y + (kCellHeight - kKnobSize) / 2.0, kKnobSize,
                              kKnobSize};
                place.value = {textX, y + 28.0, section.x + width - 6.0 - textX, 20.0};
            }
            layout.controls.push_back(place);
            y += kCellHeight;
        }
    }
    // This is 40 + 340 + 12 = 392; the echo view gets the height left over.
    const double echoTop = top + kSectionsHeight + kMargin;
    layout.echoView = {kMargin, echoTop, kBaseWidth - 2.0 * kMargin,
                       kBaseHeight - echoTop - kMargin};
    return layout;
}

const ControlPlace* controlAt(const EditorLayout& layout, double x, double y) {
    for (const ControlPlace& place : layout.controls)
        if (place.cell.contains(x, y)) return &place;
    return nullptr;
}

// index must belong to one of the effect's sections.
const ControlPlace& placeOf(const EditorLayout& layout, int32_t index) {
    return *std::find_if(layout.controls.begin(), layout.controls.end(),
                         [&](const ControlPlace& place) { return place.index == index; });
}

}  // namespace ondrel::editor
