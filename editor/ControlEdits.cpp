/*
 * Turns drags, wheel notches and host values into parameter values, and values into a control's
 * text and dimming. Continuous parameters are moved within 0..1 and clamped; stepped ones go
 * through stepOf and stepValue, so they land on a whole step. No state is kept between calls.
 */
#include "ControlEdits.h"

#include <algorithm>
#include <cmath>

#include "Normalised.h"

namespace ondrel::editor {

float keptValue(const ParameterDescription& parameter, float value) {
    const float clamped = clampNormalised(value);
    if (!parameter.isStepped()) return clamped;
    return parameter.stepValue(parameter.stepOf(clamped));
}

float draggedValue(const ParameterDescription& parameter, float startValue, double pixels,
                   bool fine) {
    const double span = fine ? kDragPixels * kFineFactor : kDragPixels;
    if (!parameter.isStepped()) return clampNormalised(float(startValue + pixels / span));
    // Steps are spread evenly over the drag, whatever values the mapping gives them.
    const int32_t last = parameter.stepCount - 1;
    // Counted from the drag's start, so rounding never adds up: with 16 steps, 50 pixels give 50 /
    // 200 x 16 = 4 steps, or 0.4 when fine, which rounds to none.
    const double step = parameter.stepOf(startValue) + pixels / span * parameter.stepCount;
    return parameter.stepValue(std::clamp(int32_t(std::lround(step)), 0, last));
}

float wheeledValue(const ParameterDescription& parameter, float value, int notches, bool fine) {
    if (!parameter.isStepped())
        return clampNormalised(value + float(notches) * kWheelStep / (fine ? 10.0f : 1.0f));
    // fine changes nothing here, as a notch is already the smallest move.
    const int32_t step = parameter.stepOf(value) + notches;
    return parameter.stepValue(std::clamp(step, 0, parameter.stepCount - 1));
}

bool isDimmed(const ParameterDescription* parameters, int32_t index, const float* values) {
    const ParameterDescription& parameter = parameters[index];
    if (parameter.revealedBy == ParameterDescription::kAlwaysShown) return false;
    return !(values[parameter.revealedBy] >= parameter.revealedFrom);
}

std::string shownText(const ParameterDescription& parameter, float value) {
    if (parameter.kind == ParameterKind::kChoice)
        return choiceText(parameter, parameter.stepOf(value));
    return displayText(parameter, value);
}

}  // namespace ondrel::editor
