// How the mouse and the keyboard change a value: pure functions of the description, so that
// every control moves alike and the tests need no window.
#pragma once

#include <cstdint>
#include <string>

#include "ParameterDescription.h"

namespace ondrel::editor {

// A drag over this many pixels (ten times as many with Shift) crosses the whole range.
inline constexpr double kDragPixels = 200.0;
inline constexpr double kFineFactor = 10.0;
// A wheel notch on a continuous control; stepped ones move by one step.
inline constexpr float kWheelStep = 0.01f;

// The value a drag gives when it has moved up by pixels from where the value was startValue;
// a stepped parameter lands well inside its step.
float draggedValue(const ParameterDescription& parameter, float startValue, double pixels,
                   bool fine);
// The value after notches of the wheel (up positive).
float wheeledValue(const ParameterDescription& parameter, float value, int notches, bool fine);
// A value the host or a drag gave, as the control keeps it: steps snapped, all in 0..1.
float keptValue(const ParameterDescription& parameter, float value);

// True while parameter index of the table is hidden by the others' values (drawn dimmed).
bool isDimmed(const ParameterDescription* parameters, int32_t index, const float* values);

// What a control shows: the effect's text for the value, a choice's with the label where the
// labels tell its settings apart ("12 dB analog"), whether or not the settings hide it.
std::string shownText(const ParameterDescription& parameter, float value);

}  // namespace ondrel::editor
