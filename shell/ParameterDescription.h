// What one parameter of an effect is, as data: everything a host format, a tool or a test needs
// to show it, step it, default it and turn text into a value. Each effect keeps one constexpr
// table of these; the VST dispatcher, the LV2, VST3 and CLAP bindings, the renderer and the tests
// read that table and keep no list of their own.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>

namespace ondrel {

enum class ParameterKind : uint8_t {
    kContinuous,  // every value 0..1 is a setting of its own
    kSteps,       // whole numbers rising one by one with the value: firstStep, firstStep + 1, ...
    kChoice,      // a list of settings, each with a text of its own
};

// A unit that formats with units of their own (LV2) can name; the label is what hosts print
// beside the value.
enum class ParameterUnit : uint8_t { kNone, kBeatsPerMinute };

// Big enough for every text a description writes, terminator included.
inline constexpr std::size_t kParameterTextSize = 64;

struct ParameterDescription {
    static constexpr int kMaxMarks = 4;
    static constexpr int32_t kAlwaysShown = -1;

    // What hosts and saved sessions know the parameter by, in every format: never changes.
    uint32_t id;
    const char* name;    // as VST 2 hosts show it, trailing blanks included
    const char* symbol;  // a lower-case identifier that never changes
    ParameterKind kind;
    int32_t stepCount;  // kSteps and kChoice: how many settings; kContinuous: 0
    int32_t firstStep;  // kSteps: the number that step 0 shows
    ParameterUnit unit;
    float defaultValue;  // every program's value when the effect is made
    uint32_t affects;    // the effect's derived groups that follow from this value
    // The display shows kHiddenText unless parameter revealedBy is at least revealedFrom (a
    // line's LFO settings while the line does not auto-pan).
    int32_t revealedBy;
    float revealedFrom;
    // The display text and the label for any value, which they read clamped as every mapping
    // does; display is the text shown while the parameter is not hidden.
    void (*display)(float value, char* text);
    const char* (*label)(float value);
    // kSteps and kChoice: the step a value lies in, and a value well inside a step.
    int32_t (*stepOf)(float value);
    float (*stepValue)(int32_t step);
    // kContinuous: the value whose display shows the number(s) in a text folded by foldText and
    // without its label; for a number between two shown ones, a value close to it. False when
    // the text holds no such number. The value may lie outside 0..1 when the number does.
    bool (*valueOf)(const char* folded, float& value);
    // kContinuous: values whose texts are worth labelling on a scale (OFF, +0.0 dB, centre).
    float marks[kMaxMarks];
    int32_t numMarks;

    bool isStepped() const { return kind != ParameterKind::kContinuous; }
};

inline constexpr char kHiddenText[] = "----------";

// A table entry's id until withId gives it one; a table built without ids fails to compile
// through the checks of its effect.
inline constexpr uint32_t kUnassignedId = 0xFFFFFFFFu;

// What a continuous parameter shows and reads, and what a stepped one shows and steps by.
struct ContinuousTexts {
    void (*display)(float value, char* text);
    const char* (*label)(float value);
    bool (*valueOf)(const char* folded, float& value);
};

struct SteppedTexts {
    void (*display)(float value, char* text);
    const char* (*label)(float value);
    int32_t (*stepOf)(float value);
    float (*stepValue)(int32_t step);
};

// What every entry has; the builders below add what their kind shows and reads.
constexpr ParameterDescription describedAs(const char* name, const char* symbol, ParameterKind kind,
                                           float defaultValue, uint32_t affects,
                                           ParameterUnit unit) {
    ParameterDescription parameter{};
    parameter.id = kUnassignedId;
    parameter.name = name;
    parameter.symbol = symbol;
    parameter.kind = kind;
    parameter.unit = unit;
    parameter.defaultValue = defaultValue;
    parameter.affects = affects;
    parameter.revealedBy = ParameterDescription::kAlwaysShown;
    return parameter;
}

constexpr ParameterDescription continuous(const char* name, const char* symbol, float defaultValue,
                                          uint32_t affects, ContinuousTexts texts,
                                          std::initializer_list<float> marks,
                                          ParameterUnit unit = ParameterUnit::kNone) {
    ParameterDescription parameter =
        describedAs(name, symbol, ParameterKind::kContinuous, defaultValue, affects, unit);
    parameter.display = texts.display;
    parameter.label = texts.label;
    parameter.valueOf = texts.valueOf;
    for (const float mark : marks) parameter.marks[parameter.numMarks++] = mark;
    return parameter;
}

// kSteps when firstStep names the number the first step shows, else kChoice.
constexpr ParameterDescription stepped(const char* name, const char* symbol, ParameterKind kind,
                                       int32_t stepCount, int32_t firstStep, float defaultValue,
                                       uint32_t affects, SteppedTexts texts,
                                       ParameterUnit unit = ParameterUnit::kNone) {
    ParameterDescription parameter = describedAs(name, symbol, kind, defaultValue, affects, unit);
    parameter.stepCount = stepCount;
    parameter.firstStep = firstStep;
    parameter.display = texts.display;
    parameter.label = texts.label;
    parameter.stepOf = texts.stepOf;
    parameter.stepValue = texts.stepValue;
    return parameter;
}

constexpr ParameterDescription steps(const char* name, const char* symbol, int32_t stepCount,
                                     int32_t firstStep, float defaultValue, uint32_t affects,
                                     SteppedTexts texts,
                                     ParameterUnit unit = ParameterUnit::kNone) {
    return stepped(name, symbol, ParameterKind::kSteps, stepCount, firstStep, defaultValue, affects,
                   texts, unit);
}

constexpr ParameterDescription choice(const char* name, const char* symbol, int32_t stepCount,
                                      float defaultValue, uint32_t affects, SteppedTexts texts) {
    return stepped(name, symbol, ParameterKind::kChoice, stepCount, 0, defaultValue, affects,
                   texts);
}

// The same parameter under its stable id.
constexpr ParameterDescription withId(uint32_t id, ParameterDescription parameter) {
    parameter.id = id;
    return parameter;
}

// The same parameter, shown only while parameter `by` is at least `from`.
constexpr ParameterDescription revealed(ParameterDescription parameter, int32_t by, float from) {
    parameter.revealedBy = by;
    parameter.revealedFrom = from;
    return parameter;
}

// Lower case without blanks, so that "200Hz", "200 hz" and "200 Hz" compare equal; at most
// kParameterTextSize - 1 characters are kept.
void foldText(const char* text, char (&folded)[kParameterTextSize]);

// The value for a text, ignoring case and blanks, the label optional: the exact text of a step
// for kChoice, the whole number for kSteps, the nearest value for kContinuous. False when no
// value in 0..1 shows it. No allocation.
bool valueForText(const ParameterDescription& parameter, const char* text, float& value);

// For tools: the texts for a value, trailing blanks removed. choiceText adds the label where
// the labels tell the settings apart ("12 dB analog").
std::string displayText(const ParameterDescription& parameter, float value);
std::string labelText(const ParameterDescription& parameter, float value);
std::string choiceText(const ParameterDescription& parameter, int32_t step);

}  // namespace ondrel
