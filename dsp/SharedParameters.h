// The parameters both effects have: musical time, a line's count and feedback, the filter
// placement and the two cutoffs. Each effect's table takes them from here with its own group
// bits, so both show and read them alike.
#pragma once

#include <cstdint>

#include "ParameterDescription.h"

namespace ondrel {

// The cutoff at the middle of each filter's range.
inline constexpr float kHighCutMid = 4000.0f;
inline constexpr float kLowCutMid = 1000.0f;

namespace texts {

// The values of a mapping trunc(lastStep x v): step s lies in [s, s + 1) / lastStep, the last
// step at exactly 1.0 only.
inline float stepMiddle(int32_t step, int32_t lastStep) {
    if (step >= lastStep) return 1.0f;
    return float((double(step < 0 ? 0 : step) + 0.5) / double(lastStep));
}

void tempo(float value, char* text);
void fine(float value, char* text);
void beatDivision(float value, char* text);
void delayCount(float value, char* text);
void percent(float value, char* text);
void filterSlope(float value, char* text);
const char* filterPlacementLabel(float value);
void highCutoff(float value, char* text);
void lowCutoff(float value, char* text);

int32_t tempoStep(float value);
float tempoValue(int32_t step);
int32_t beatDivisionStep(float value);
float beatDivisionValue(int32_t step);
int32_t delayStep(float value);
float delayValue(int32_t step);
int32_t filterStep(float value);
float filterValue(int32_t step);

bool fineOf(const char* folded, float& value);
bool percentOf(const char* folded, float& value);
bool highCutoffOf(const char* folded, float& value);
bool lowCutoffOf(const char* folded, float& value);

// Pieces the effects' own valueOf functions share. A number at the start of folded, with *rest
// left after it.
bool leadingNumber(const char* folded, double& number, const char** rest);
// True when rest is empty or one of the words.
bool restIs(const char* rest, const char* word1, const char* word2 = "");
// The first float from value upwards (or downwards) for which shows(value) holds; value itself
// when none within a few steps does.
float nudgedUp(float value, bool (*shows)(float, double), double wanted);
float nudgedDown(float value, bool (*shows)(float, double), double wanted);

template <const char* Label>
const char* fixedLabel(float) {
    return Label;
}

}  // namespace texts

namespace shared {

// Trailing spaces are part of the names and labels.
inline constexpr char kBpm[] = "bpm     ";
inline constexpr char kBeat[] = "beat    ";
inline constexpr char kMeasures[] = "measures";
inline constexpr char kAmount[] = "amount  ";
inline constexpr char kFrequency[] = "frequency";

constexpr ParameterDescription tempo(uint32_t affects) {
    return {"Tempo     ",
            "tempo",
            ParameterKind::kSteps,
            221,
            30,
            ParameterUnit::kBeatsPerMinute,
            0x1.a4d26ap-2f,
            affects,
            ParameterDescription::kAlwaysShown,
            0.0f,
            texts::tempo,
            texts::fixedLabel<kBpm>,
            texts::tempoStep,
            texts::tempoValue,
            nullptr,
            {},
            0};
}

constexpr ParameterDescription fine(uint32_t affects) {
    return {"Fine      ",
            "fine",
            ParameterKind::kContinuous,
            0,
            0,
            ParameterUnit::kBeatsPerMinute,
            0.0f,
            affects,
            ParameterDescription::kAlwaysShown,
            0.0f,
            texts::fine,
            texts::fixedLabel<kBpm>,
            nullptr,
            nullptr,
            texts::fineOf,
            {0.0f, 1.0f},
            2};
}

constexpr ParameterDescription measure(uint32_t affects) {
    return {"Measure   ",
            "measure",
            ParameterKind::kChoice,
            16,
            0,
            ParameterUnit::kNone,
            0.8f,
            affects,
            ParameterDescription::kAlwaysShown,
            0.0f,
            texts::beatDivision,
            texts::fixedLabel<kBeat>,
            texts::beatDivisionStep,
            texts::beatDivisionValue,
            nullptr,
            {},
            0};
}

constexpr ParameterDescription delayCount(const char* name, const char* symbol, float defaultValue,
                                          uint32_t affects) {
    return {name,
            symbol,
            ParameterKind::kSteps,
            32,
            1,
            ParameterUnit::kNone,
            defaultValue,
            affects,
            ParameterDescription::kAlwaysShown,
            0.0f,
            texts::delayCount,
            texts::fixedLabel<kMeasures>,
            texts::delayStep,
            texts::delayValue,
            nullptr,
            {},
            0};
}

constexpr ParameterDescription feedback(const char* name, const char* symbol, uint32_t affects) {
    return {name,
            symbol,
            ParameterKind::kContinuous,
            0,
            0,
            ParameterUnit::kNone,
            0.4f,
            affects,
            ParameterDescription::kAlwaysShown,
            0.0f,
            texts::percent,
            texts::fixedLabel<kAmount>,
            nullptr,
            nullptr,
            texts::percentOf,
            {0.0f, 1.0f},
            2};
}

constexpr ParameterDescription filter(uint32_t affects) {
    return {"Filter",
            "filter",
            ParameterKind::kChoice,
            8,
            0,
            ParameterUnit::kNone,
            0.0f,
            affects,
            ParameterDescription::kAlwaysShown,
            0.0f,
            texts::filterSlope,
            texts::filterPlacementLabel,
            texts::filterStep,
            texts::filterValue,
            nullptr,
            {},
            0};
}

constexpr ParameterDescription lowCutoff(uint32_t affects) {
    return {"Low Cutoff",
            "low_cutoff",
            ParameterKind::kContinuous,
            0,
            0,
            ParameterUnit::kNone,
            0.0f,
            affects,
            ParameterDescription::kAlwaysShown,
            0.0f,
            texts::lowCutoff,
            texts::fixedLabel<kFrequency>,
            nullptr,
            nullptr,
            texts::lowCutoffOf,
            {0.0f, 1.0f},
            2};
}

constexpr ParameterDescription highCutoff(uint32_t affects) {
    return {"High Cutoff",
            "high_cutoff",
            ParameterKind::kContinuous,
            0,
            0,
            ParameterUnit::kNone,
            1.0f,
            affects,
            ParameterDescription::kAlwaysShown,
            0.0f,
            texts::highCutoff,
            texts::fixedLabel<kFrequency>,
            nullptr,
            nullptr,
            texts::highCutoffOf,
            {0.0f, 1.0f},
            2};
}

}  // namespace shared
}  // namespace ondrel
