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
void offOn(float value, char* text);
int32_t offOnStep(float value);
float offOnValue(int32_t step);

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
inline constexpr char kNoLabel[] = "";

constexpr ParameterDescription tempo(uint32_t affects) {
    return steps("Tempo     ", "tempo", 221, 30, 0x1.a4d26ap-2f, affects,
                 {texts::tempo, texts::fixedLabel<kBpm>, texts::tempoStep, texts::tempoValue},
                 ParameterUnit::kBeatsPerMinute);
}

constexpr ParameterDescription fine(uint32_t affects) {
    return continuous("Fine      ", "fine", 0.0f, affects,
                      {texts::fine, texts::fixedLabel<kBpm>, texts::fineOf}, {0.0f, 1.0f},
                      ParameterUnit::kBeatsPerMinute);
}

constexpr ParameterDescription measure(uint32_t affects) {
    return choice("Measure   ", "measure", 16, 0.8f, affects,
                  {texts::beatDivision, texts::fixedLabel<kBeat>, texts::beatDivisionStep,
                   texts::beatDivisionValue});
}

constexpr ParameterDescription delayCount(const char* name, const char* symbol, float defaultValue,
                                          uint32_t affects) {
    return steps(
        name, symbol, 32, 1, defaultValue, affects,
        {texts::delayCount, texts::fixedLabel<kMeasures>, texts::delayStep, texts::delayValue});
}

constexpr ParameterDescription feedback(const char* name, const char* symbol, uint32_t affects) {
    return continuous(name, symbol, 0.4f, affects,
                      {texts::percent, texts::fixedLabel<kAmount>, texts::percentOf}, {0.0f, 1.0f});
}

constexpr ParameterDescription filter(uint32_t affects) {
    return choice(
        "Filter", "filter", 8, 0.0f, affects,
        {texts::filterSlope, texts::filterPlacementLabel, texts::filterStep, texts::filterValue});
}

constexpr ParameterDescription lowCutoff(uint32_t affects) {
    return continuous("Low Cutoff", "low_cutoff", 0.0f, affects,
                      {texts::lowCutoff, texts::fixedLabel<kFrequency>, texts::lowCutoffOf},
                      {0.0f, 1.0f});
}

// Off: the delays follow Tempo and Fine; On: the host's tempo when it gives one.
constexpr ParameterDescription hostTempo(uint32_t affects) {
    return choice("Host Tempo", "host_tempo", 2, 0.0f, affects,
                  {texts::offOn, texts::fixedLabel<kNoLabel>, texts::offOnStep, texts::offOnValue});
}

constexpr ParameterDescription highCutoff(uint32_t affects) {
    return continuous("High Cutoff", "high_cutoff", 1.0f, affects,
                      {texts::highCutoff, texts::fixedLabel<kFrequency>, texts::highCutoffOf},
                      {0.0f, 1.0f});
}

}  // namespace shared
}  // namespace ondrel
