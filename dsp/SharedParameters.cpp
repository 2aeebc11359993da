#include "SharedParameters.h"

#include <cmath>
#include <cstring>

#include "Filter.h"
#include "FilterPlacement.h"
#include "HostText.h"
#include "MusicalTime.h"
#include "Normalised.h"
#include "NumberReader.h"
#include "TextBuilder.h"

namespace ondrel::texts {
namespace {

constexpr int32_t kLastTempoStep = 220;
constexpr int32_t kLastDivisionStep = 15;
constexpr int32_t kLastDelayStep = 31;
constexpr int32_t kStagesPerPlacement = 4;
// How far a text's number may send a value past the float it lands on before the display
// shows it: a few floats, since the mappings truncate products that round.
constexpr int kMostNudges = 64;

void count(char* text, int count) { TextBuilder(text, kHostTextSize).integer(count); }

// The value for a cutoff in Hz: the filter's mapping turned round.
double valueForCutoff(double hz, double mid) {
    return hz < mid ? (hz - 1.0) / (2.0 * (mid - 1.0))
                    : 0.5 + (hz - mid) / (2.0 * (double(Filter::kMaxCutoff) - mid));
}

// A number of Hz with an optional unit ("200", "200hz", "1.5khz").
bool hertzOf(const char* folded, double& hz) {
    const char* rest = nullptr;
    if (!leadingNumber(folded, hz, &rest)) return false;
    if (restIs(rest, "khz", "k")) {
        hz *= 1000.0;
        return true;
    }
    return restIs(rest, "hz");
}

bool showsPercent(float value, double wanted) {
    return int(100.0 * double(clampNormalised(value))) >= wanted;
}

}  // namespace

void tempo(float value, char* text) { count(text, musical::wholeTempo(value)); }

void fine(float value, char* text) {
    TextBuilder(text, kHostTextSize).fixed(double(clampNormalised(value)), 2);
}

void beatDivision(float value, char* text) {
    TextBuilder(text, kHostTextSize).text("1/").integer(musical::beatDivision(value));
}

void delayCount(float value, char* text) { count(text, musical::delayCount(value)); }

void percent(float value, char* text) {
    TextBuilder(text, kHostTextSize).integer(int(100.0 * double(clampNormalised(value)))).text("%");
}

// 6 dB per section.
void filterSlope(float value, char* text) {
    TextBuilder(text, kHostTextSize).integer(6 * filterPlacement(value).stages).text(" dB");
}

// The label names the half of the range, so exactly 0.5 reads "analog".
const char* filterPlacementLabel(float value) {
    return clampNormalised(value) < 0.5f ? "digital" : "analog";
}

void highCutoff(float value, char* text) {
    if (clampNormalised(value) == 1.0f)
        TextBuilder(text, Filter::kDisplaySize).text("OFF");
    else
        Filter::writeCutoff(Filter::cutoffFor(value, kHighCutMid), text);
}

void lowCutoff(float value, char* text) {
    if (clampNormalised(value) == 0.0f)
        TextBuilder(text, Filter::kDisplaySize).text("OFF");
    else
        Filter::writeCutoff(Filter::cutoffFor(value, kLowCutMid), text);
}

int32_t tempoStep(float value) { return musical::wholeTempo(value) - 30; }
float tempoValue(int32_t step) { return stepMiddle(step, kLastTempoStep); }
int32_t beatDivisionStep(float value) { return 16 - musical::beatDivision(value); }
float beatDivisionValue(int32_t step) { return stepMiddle(step, kLastDivisionStep); }
int32_t delayStep(float value) { return musical::delayCount(value) - 1; }
float delayValue(int32_t step) { return stepMiddle(step, kLastDelayStep); }

// Steps 0..3: digital with 1 to 4 stages; 4..7: analog with 1 to 4. Exactly 0.5 counts as
// digital, the placement it sounds in.
int32_t filterStep(float value) {
    const FilterPlacement placement = filterPlacement(value);
    return (placement.analog ? kStagesPerPlacement : 0) + placement.stages - 1;
}

float filterValue(int32_t step) {
    if (step < kStagesPerPlacement) return float((double(step < 0 ? 0 : step) + 0.5) / 8.0);
    const int32_t analogStep = step - kStagesPerPlacement;
    if (analogStep >= kStagesPerPlacement - 1) return 1.0f;
    return float(0.5 + (double(analogStep) + 0.5) / 6.0);
}

// The upper half is On.
void offOn(float value, char* text) {
    TextBuilder(text, kHostTextSize).text(offOnStep(value) ? "On" : "Off");
}
int32_t offOnStep(float value) { return clampNormalised(value) >= 0.5f ? 1 : 0; }
float offOnValue(int32_t step) { return step >= 1 ? 1.0f : 0.0f; }

bool fineOf(const char* folded, float& value) {
    double number = 0.0;
    const char* rest = nullptr;
    if (!leadingNumber(folded, number, &rest) || !restIs(rest, "")) return false;
    value = float(number);
    return true;
}

bool percentOf(const char* folded, float& value) {
    double number = 0.0;
    const char* rest = nullptr;
    if (!leadingNumber(folded, number, &rest) || !restIs(rest, "%")) return false;
    const double whole = std::round(number);
    value = nudgedUp(float(whole / 100.0), showsPercent, whole);
    return true;
}

// 1.0 is OFF, so the top of the range is the float below it.
bool highCutoffOf(const char* folded, float& value) {
    if (std::strcmp(folded, "off") == 0) {
        value = 1.0f;
        return true;
    }
    double hz = 0.0;
    if (!hertzOf(folded, hz)) return false;
    value = float(valueForCutoff(hz, kHighCutMid));
    if (value >= 1.0f && hz <= Filter::kMaxCutoff) value = std::nextafter(1.0f, 0.0f);
    return true;
}

// 0.0 is OFF, so the bottom of the range is the float above it.
bool lowCutoffOf(const char* folded, float& value) {
    if (std::strcmp(folded, "off") == 0) {
        value = 0.0f;
        return true;
    }
    double hz = 0.0;
    if (!hertzOf(folded, hz)) return false;
    value = float(valueForCutoff(hz, kLowCutMid));
    if (value <= 0.0f && hz >= 1.0) value = std::nextafter(0.0f, 1.0f);
    return true;
}

bool leadingNumber(const char* folded, double& number, const char** rest) {
    return readNumber(folded, number, *rest) && std::isfinite(number);
}

bool restIs(const char* rest, const char* word1, const char* word2) {
    return *rest == 0 || std::strcmp(rest, word1) == 0 || (*word2 && std::strcmp(rest, word2) == 0);
}

float nudgedUp(float value, bool (*shows)(float, double), double wanted) {
    float v = value;
    for (int i = 0; i < kMostNudges && !shows(v, wanted); ++i) v = std::nextafter(v, 2.0f);
    return shows(v, wanted) ? v : value;
}

float nudgedDown(float value, bool (*shows)(float, double), double wanted) {
    float v = value;
    for (int i = 0; i < kMostNudges && !shows(v, wanted); ++i) v = std::nextafter(v, -1.0f);
    return shows(v, wanted) ? v : value;
}

}  // namespace ondrel::texts
