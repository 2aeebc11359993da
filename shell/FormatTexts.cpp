/*
 * Turns a parameter's padded texts into trimmed, terminated ones of limited size. The writers
 * start from an empty text and pass a running length through appendTrimmed to append, which cuts
 * what doesn't fit and terminates after each call. A label that varies is no unit, but still
 * follows the value.
 */
#include "FormatTexts.h"

#include <cstring>

namespace ondrel {
namespace {

// Probes enough values to meet every label a parameter shows: both ends, the middle and every
// step.
constexpr int kLabelProbes = 64;

// Appends [from, to) to text at *length, never past capacity - 1.
void append(const char* from, const char* to, char* text, std::size_t capacity,
            std::size_t& length) {
    while (from < to && length + 1 < capacity) text[length++] = *from++;
    // Stays in bounds because callers turn away capacity 0 and start at length 0.
    text[length] = 0;
}

void appendTrimmed(const char* source, char* text, std::size_t capacity, std::size_t& length) {
    while (*source == ' ') ++source;
    const char* end = source + std::strlen(source);
    while (end > source && end[-1] == ' ') --end;
    append(source, end, text, capacity, length);
}

}  // namespace

bool labelVaries(const ParameterDescription& parameter) {
    const char* first = parameter.label(0.0f);
    for (int k = 1; k <= kLabelProbes; ++k)
        if (std::strcmp(parameter.label(float(k) / kLabelProbes), first) != 0) return true;
    // Steps can lie between the 64ths probed above, so each is asked as well.
    for (int32_t s = 0; parameter.isStepped() && s < parameter.stepCount; ++s)
        if (std::strcmp(parameter.label(parameter.stepValue(s)), first) != 0) return true;
    return false;
}

void writeTitle(const ParameterDescription& parameter, char* text, std::size_t capacity) {
    if (capacity == 0) return;
    std::size_t length = 0;
    text[0] = 0;
    appendTrimmed(parameter.name, text, capacity, length);
}

void writeUnit(const ParameterDescription& parameter, char* text, std::size_t capacity) {
    if (capacity == 0) return;
    std::size_t length = 0;
    text[0] = 0;
    if (!labelVaries(parameter)) appendTrimmed(parameter.label(0.0f), text, capacity, length);
}

void writeValueText(const ParameterDescription& parameter, float value, char* text,
                    std::size_t capacity) {
    if (capacity == 0) return;
    char shown[kParameterTextSize] = {};
    parameter.display(value, shown);
    std::size_t length = 0;
    text[0] = 0;
    appendTrimmed(shown, text, capacity, length);
    // Trimmed into its own buffer first, so that a label of blanks alone is found empty before the
    // separating blank is written.
    char label[kParameterTextSize] = {};
    std::size_t labelLength = 0;
    appendTrimmed(parameter.label(value), label, sizeof label, labelLength);
    if (labelLength == 0) return;
    constexpr char kBlank[] = " ";
    // With capacity 6, "120" and "bpm" become "120 b", the terminator taking the sixth byte.
    append(kBlank, kBlank + 1, text, capacity, length);
    append(label, label + labelLength, text, capacity, length);
}

}  // namespace ondrel
