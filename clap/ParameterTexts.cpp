/*
 * Writes parameter values and the bypass as text for the host, and reads bypass text back.
 * writeText trims the display text and adds the current step's label where labels vary. Both
 * writers refuse a capacity of zero, then let copyRange cut and terminate the result.
 */
#include "ParameterTexts.h"

#include <cstring>

namespace ondrel::clap {
namespace {

// Copies [from, to) into text, cut to capacity.
void copyRange(const char* from, const char* to, char* text, uint32_t capacity) {
    std::size_t length = std::size_t(to - from);
    // Needs a capacity of at least 1, as 0 - 1 would wrap to a huge limit. A capacity of 4 cuts
    // "375.0" to "375".
    if (length > capacity - 1) length = capacity - 1;
    std::memcpy(text, from, length);
    text[length] = 0;
}

const char* firstNonBlank(const char* text) {
    while (*text == ' ') ++text;
    return text;
}

const char* afterLastNonBlank(const char* text) {
    const char* end = text + std::strlen(text);
    while (end > text && end[-1] == ' ') --end;
    return end;
}

// A label shared by all steps tells them apart no better, so only differing ones are appended.
bool labelsDiffer(const ParameterDescription& parameter) {
    if (parameter.kind != ParameterKind::kChoice) return false;
    const char* first = parameter.label(parameter.stepValue(0));
    for (int32_t step = 1; step < parameter.stepCount; ++step)
        if (std::strcmp(parameter.label(parameter.stepValue(step)), first) != 0) return true;
    return false;
}

}  // namespace

bool writeText(const ParameterDescription& parameter, float normalised, char* text,
               uint32_t capacity) {
    if (capacity == 0) return false;
    // Larger than one text because the blank and label are appended in place.
    char shown[3 * kParameterTextSize] = {};
    parameter.display(normalised, shown);
    const char* from = firstNonBlank(shown);
    char* end = const_cast<char*>(afterLastNonBlank(from));
    if (labelsDiffer(parameter)) {
        const char* label = firstNonBlank(parameter.label(normalised));
        const char* labelEnd = afterLastNonBlank(label);
        *end++ = ' ';
        std::memcpy(end, label, std::size_t(labelEnd - label));
        end += labelEnd - label;
    }
    // The appended text has no ending zero yet; copyRange adds it.
    copyRange(from, end, text, capacity);
    return true;
}

bool writeBypassText(bool on, char* text, uint32_t capacity) {
    if (capacity == 0) return false;
    const char* word = on ? "On" : "Off";
    copyRange(word, word + std::strlen(word), text, capacity);
    return true;
}

bool bypassForText(const char* text, bool& on) {
    char folded[kParameterTextSize];
    foldText(text, folded);
    for (const char* word : {"on", "1"}) {
        if (std::strcmp(folded, word) == 0) {
            on = true;
            return true;
        }
    }
    for (const char* word : {"off", "0"}) {
        if (std::strcmp(folded, word) == 0) {
            on = false;
            return true;
        }
    }
    // Unrecognised text leaves on untouched.
    return false;
}

}  // namespace ondrel::clap
