// How the stereo effect's own parameters show and read: level, pan, LFO wave and speed.
#include "TapeDelayParameters.h"

#include <cmath>
#include <cstring>

#include "HostText.h"
#include "Modulator.h"
#include "MusicalTime.h"
#include "Normalised.h"
#include "TextBuilder.h"

namespace ondrel::tapedelay {
namespace {

constexpr float kCentre = 0.25f;
constexpr double kPanTextScale = 200.0;
constexpr int32_t kLastSpeedStep = 63;

bool isAutoPan(float pan) { return clampNormalised(pan) >= kAutoPanFrom; }

bool showsWidth(float value, double wanted) {
    return int((double(clampNormalised(value)) - 0.5) * kPanTextScale) >= wanted;
}

}  // namespace

// 0.5 reads +0.0 dB, 1.0 reads +6.0 dB, 0 reads -INF dB.
void level(float value, char* text) {
    const double decibels = 20.0 * std::log10(2.0 * double(clampNormalised(value)));
    if (std::isinf(decibels))
        TextBuilder(text, kHostTextSize).text("-INF dB");
    else
        TextBuilder(text, kHostTextSize).fixed(decibels, 1, kSignedNumber).text(" dB");
}

// Auto-pan width 0..100, or the distance from the centre (0.25) up to 50 to either side.
void pan(float value, char* text) {
    const float p = clampNormalised(value);
    TextBuilder shown(text, kHostTextSize);
    if (p >= kAutoPanFrom)
        shown.text("Auto ").integer(int((double(p) - 0.5) * kPanTextScale)).text("%");
    else if (p >= kCentre)
        shown.fixed((double(p) - 0.25) * kPanTextScale, 0, paddedTo(2)).text(" -> ");
    else
        shown.text("<- ").fixed((0.25 - double(p)) * kPanTextScale, 0, paddedTo(2)).text(" ");
}

const char* panLabel(float value) { return isAutoPan(value) ? "width   " : "position "; }

void waveName(float value, char* text) {
    std::strcpy(text, Modulator::shapeName(Modulator::shapeFromValue(clampNormalised(value))));
}

void speed(float value, char* text) {
    TextBuilder(text, kHostTextSize).integer(musical::cycleCount(value));
}

int32_t waveStep(float value) { return Modulator::shapeFromValue(clampNormalised(value)); }

// The middle of each fifth of the range.
float waveValue(int32_t step) {
    const int32_t s =
        step < 0 ? 0 : (step >= Modulator::kShapeCount ? Modulator::kShapeCount - 1 : step);
    return float((double(s) + 0.5) / Modulator::kShapeCount);
}

int32_t speedStep(float value) { return musical::cycleCount(value) - 1; }
float speedValue(int32_t step) { return texts::stepMiddle(step, kLastSpeedStep); }

bool levelOf(const char* folded, float& value) {
    if (std::strcmp(folded, "-inf") == 0 || std::strcmp(folded, "-infdb") == 0) {
        value = 0.0f;
        return true;
    }
    double decibels = 0.0;
    const char* rest = nullptr;
    if (!texts::leadingNumber(folded, decibels, &rest) || !texts::restIs(rest, "db")) return false;
    value = float(std::pow(10.0, decibels / 20.0) / 2.0);
    return true;
}

// "<- 30" and "30 ->" are positions left and right of the centre, "Auto 50%" a width.
bool panOf(const char* folded, float& value) {
    double number = 0.0;
    const char* rest = nullptr;
    if (std::strncmp(folded, "auto", 4) == 0) {
        if (!texts::leadingNumber(folded + 4, number, &rest) || !texts::restIs(rest, "%"))
            return false;
        const double width = std::round(number);
        value = texts::nudgedUp(float(0.5 + width / kPanTextScale), showsWidth, width);
        return true;
    }
    if (std::strncmp(folded, "<-", 2) == 0) {
        if (!texts::leadingNumber(folded + 2, number, &rest) || *rest != 0) return false;
        value = float(0.25 - number / kPanTextScale);
        return true;
    }
    if (!texts::leadingNumber(folded, number, &rest) || std::strcmp(rest, "->") != 0) return false;
    value = float(0.25 + number / kPanTextScale);
    // The far right of the positions lies just below the first auto-pan value.
    if (value >= kAutoPanFrom && number <= 50.0) value = std::nextafter(kAutoPanFrom, 0.0f);
    return true;
}

}  // namespace ondrel::tapedelay
