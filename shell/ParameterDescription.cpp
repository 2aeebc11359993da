#include "ParameterDescription.h"

#include <cmath>
#include <cstring>

#include "FormatTexts.h"
#include "NumberReader.h"

namespace ondrel {
namespace {

using Folded = char[kParameterTextSize];

void foldedDisplay(const ParameterDescription& parameter, float value, Folded& folded) {
    char text[kParameterTextSize] = {};
    parameter.display(value, text);
    foldText(text, folded);
}

// text with a trailing label removed, if it ends in one the parameter can show.
bool stripLabel(const char* text, const char* label, Folded& stripped) {
    // text must be folded already; only the label is folded here. "200hz" with the label "Hz"
    // leaves "200", while a text that is nothing but the label is refused.
    Folded folded;
    foldText(label, folded);
    const std::size_t length = std::strlen(text);
    const std::size_t labelLength = std::strlen(folded);
    if (labelLength == 0 || labelLength >= length) return false;
    if (std::strcmp(text + length - labelLength, folded) != 0) return false;
    std::memcpy(stripped, text, length - labelLength);
    stripped[length - labelLength] = 0;
    return true;
}

// The labels a parameter shows at either end and in the middle cover every label there is.
constexpr float kLabelProbes[] = {0.0f, 0.5f, 1.0f};

bool stepForText(const ParameterDescription& parameter, const Folded& wanted, float& value) {
    // The whole text first, with its label, so that "6 dB analog" finds the analog step.
    for (bool withLabel : {true, false}) {
        // In the second pass several steps may show the same text without their labels; the lowest
        // of them wins.
        for (int32_t step = 0; step < parameter.stepCount; ++step) {
            const float candidate = parameter.stepValue(step);
            Folded shown;
            if (withLabel) {
                char text[kParameterTextSize] = {};
                parameter.display(candidate, text);
                // The limit of strncat leaves out the terminator it adds, hence the 1 taken off.
                std::strncat(text, parameter.label(candidate),
                             kParameterTextSize - 1 - std::strlen(text));
                foldText(text, shown);
            } else {
                foldedDisplay(parameter, candidate, shown);
            }
            if (std::strcmp(shown, wanted) == 0) {
                value = candidate;
                return true;
            }
        }
    }
    return false;
}

bool countForText(const ParameterDescription& parameter, const Folded& wanted, float& value) {
    const char* text = wanted;
    Folded stripped;
    if (stripLabel(wanted, parameter.label(parameter.defaultValue), stripped)) text = stripped;
    double number = 0.0;
    const char* end = nullptr;
    if (!readNumber(text, number, end) || *end != 0 || !std::isfinite(number)) return false;
    // The nearest whole number: 97.6 bpm is 98.
    const double step = std::round(number) - parameter.firstStep;
    if (step < 0 || step >= parameter.stepCount) return false;
    value = parameter.stepValue(int32_t(step));
    return true;
}

// Floats tried on either side of a parsed value whose display rounds to a neighbouring text:
// "-0.0 dB" and "<- 0" lie one float below the value their numbers give.
constexpr int kMostNudges = 8;

bool showsText(const ParameterDescription& parameter, float value, const Folded& wanted) {
    Folded shown;
    foldedDisplay(parameter, value, shown);
    if (std::strcmp(shown, wanted) == 0) return true;
    Folded withoutLabel;
    return stripLabel(wanted, parameter.label(value), withoutLabel) &&
           std::strcmp(shown, withoutLabel) == 0;
}

// The value itself when it shows the text, else the nearest float within a few that does.
float nudgedToText(const ParameterDescription& parameter, float value, const Folded& wanted) {
    if (showsText(parameter, value, wanted)) return value;
    float below = value;
    float above = value;
    for (int n = 0; n < kMostNudges; ++n) {
        below = std::nextafter(below, 0.0f);
        above = std::nextafter(above, 1.0f);
        if (showsText(parameter, below, wanted)) return below;
        if (showsText(parameter, above, wanted)) return above;
    }
    return value;
}

bool continuousForText(const ParameterDescription& parameter, const Folded& wanted, float& value) {
    float candidate = 0.0f;
    bool found = parameter.valueOf(wanted, candidate);
    for (const float probe : kLabelProbes) {
        Folded stripped;
        if (!found && stripLabel(wanted, parameter.label(probe), stripped))
            found = parameter.valueOf(stripped, candidate);
    }
    if (!found) return false;
    if (candidate >= 0.0f && candidate <= 1.0f) {
        value = nudgedToText(parameter, candidate, wanted);
        return true;
    }
    // A number just past either end still names that end when the end shows it.
    const float end = candidate > 1.0f ? 1.0f : 0.0f;
    Folded shown;
    foldedDisplay(parameter, end, shown);
    Folded withoutLabel;
    const bool same = std::strcmp(shown, wanted) == 0 ||
                      (stripLabel(wanted, parameter.label(end), withoutLabel) &&
                       std::strcmp(shown, withoutLabel) == 0);
    if (same) value = end;
    return same;
}

// The blanks and letters of the "C" locale, whatever locale the host has set.
bool isBlank(unsigned char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
char lowerCase(unsigned char c) { return char(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c); }

std::string trimmed(const char* text) {
    std::string result = text;
    // For a text of blanks alone the search gives npos, and npos + 1 wraps to 0, so everything is
    // erased. The next line then works on an empty string without harm.
    result.erase(result.find_last_not_of(' ') + 1);
    result.erase(0, result.find_first_not_of(' '));
    return result;
}

}  // namespace

void foldText(const char* text, Folded& folded) {
    std::size_t n = 0;
    for (; *text && n + 1 < kParameterTextSize; ++text) {
        const unsigned char c = static_cast<unsigned char>(*text);
        if (!isBlank(c)) folded[n++] = lowerCase(c);
    }
    folded[n] = 0;
}

bool valueForText(const ParameterDescription& parameter, const char* text, float& value) {
    Folded wanted;
    foldText(text, wanted);
    switch (parameter.kind) {
        case ParameterKind::kChoice:
            return stepForText(parameter, wanted, value);
        case ParameterKind::kSteps:
            return countForText(parameter, wanted, value);
        case ParameterKind::kContinuous:
            return continuousForText(parameter, wanted, value);
    }
    return false;
}

std::string displayText(const ParameterDescription& parameter, float value) {
    char text[kParameterTextSize] = {};
    parameter.display(value, text);
    return trimmed(text);
}

std::string labelText(const ParameterDescription& parameter, float value) {
    return trimmed(parameter.label(value));
}

std::string choiceText(const ParameterDescription& parameter, int32_t step) {
    const float value = parameter.stepValue(step);
    std::string text = displayText(parameter, value);
    if (parameter.kind == ParameterKind::kChoice && labelVaries(parameter))
        text += " " + labelText(parameter, value);
    return text;
}

}  // namespace ondrel
