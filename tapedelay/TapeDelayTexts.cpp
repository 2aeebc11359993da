// Names, units and display texts of the stereo effect's parameters, as the host shows them.
#include <cmath>
#include <cstring>

#include "FilterPlacement.h"
#include "HostText.h"
#include "MusicalTime.h"
#include "MusicalTimeTexts.h"
#include "Normalised.h"
#include "TapeDelay.h"

namespace ondrel {
namespace {

// Trailing spaces are part of the texts.
constexpr const char* kNames[TapeDelay::kNumParams] = {
    "Tempo     ", "Fine      ", "Measure   ", "Delay 1   ", "Feedback 1", "Vol 1     ",
    "Pan 1     ", "Wave 1",     "Speed 1",    "Delay 2   ", "Feedback 2", "Vol 2     ",
    "Pan 2     ", "Wave 2",     "Speed 2",    "Filter",     "Low Cutoff", "High Cutoff"};

// Null where the label depends on the value.
constexpr const char* kLabels[TapeDelay::kNumParams] = {
    "bpm     ", "bpm     ", "beat    ", "measures", "amount  ",  "amount  ",
    nullptr,    "waveform", "measures", "measures", "amount  ",  "amount  ",
    nullptr,    "waveform", "measures", nullptr,    "frequency", "frequency"};

// Stands in for the wave and speed texts of a line whose pan is below 0.5.
constexpr const char* kNotInUse = "----------";

// Guards both tables: an index below 0 or from kNumParams on would read outside them.
bool inRange(int32_t index) { return index >= 0 && index < TapeDelay::kNumParams; }
// Uses the same threshold as writePan, so a line's pan text, pan label, wave text and speed text
// all switch at one value; exactly 0.5 already counts as auto-pan.
bool isAutoPan(float pan) { return clampNormalised(pan) >= 0.5f; }

// 0.5 reads +0.0 dB, 1.0 reads +6.0 dB, 0 reads -INF dB.
void writeLevel(char* text, float vol) {
    // The clamp keeps negative values away from the logarithm. A value of 0 gives minus infinity,
    // which is caught below and written as fixed text. Example: 0.25 gives 20 * log10(0.5), shown
    // as -6.0 dB.
    const double level = 20.0 * std::log10(2.0 * double(clampNormalised(vol)));
    if (std::isinf(level))
        formatHostText(text, kHostTextSize, "-INF dB");
    else
        formatHostText(text, kHostTextSize, "%+.1f dB", level);
}

// Auto-pan width 0..100, or the distance from the centre (0.25) up to 50 to either side.
void writePan(char* text, float pan) {
    const float p = clampNormalised(pan);
    // The width is truncated to a whole percent, while the two position branches round: 0.75 gives
    // "Auto 50%", and 0.1 gives (0.25 - 0.1) * 200, shown as "<- 30 ". The centre itself takes the
    // second branch and reads 0 to the right.
    if (p >= 0.5f)
        formatHostText(text, kHostTextSize, "Auto %d%%", int((double(p) - 0.5) * 200.0));
    else if (p >= 0.25f)
        formatHostText(text, kHostTextSize, "%2.0f -> ", (double(p) - 0.25) * 200.0);
    else
        formatHostText(text, kHostTextSize, "<- %2.0f ", (0.25 - double(p)) * 200.0);
}

// A line's wave and speed only matter while its LFO drives the pan.
void writeWave(char* text, float pan, float wave) {
    std::strcpy(text, isAutoPan(pan)
                          ? Modulator::shapeName(Modulator::shapeFromValue(clampNormalised(wave)))
                          : kNotInUse);
}

// The text shows the cycle count, not the stored fraction: the default 0x1.861862p-5 stands for 4
// divisions.
void writeSpeed(char* text, float pan, float speed) {
    if (isAutoPan(pan))
        texts::count(text, musical::cycleCount(speed));
    else
        std::strcpy(text, kNotInUse);
}

}  // namespace

// An index out of range leaves the buffer as it was.
void TapeDelay::getParameterName(int32_t index, char* text) {
    if (inRange(index)) std::strcpy(text, kNames[index]);
}

void TapeDelay::getParameterLabel(int32_t index, char* label) {
    // Has to come before the switch, whose default branch indexes kLabels.
    if (!inRange(index)) return;
    switch (index) {
        // The pan and filter labels are null in the table and strcpy must not read from null, so
        // each null entry needs its own case here.
        case kPan1:
            std::strcpy(label, isAutoPan(pan1.get()) ? "width   " : "position ");
            break;
        case kPan2:
            std::strcpy(label, isAutoPan(pan2.get()) ? "width   " : "position ");
            break;
        case kFilter:
            std::strcpy(label, filterPlacementLabel(filterMode.get()));
            break;
        default:
            std::strcpy(label, kLabels[index]);
            break;
    }
}

// Needs no range check because no table is indexed: an unknown index reaches the default branch
// and writes nothing. The last three parameters take their text from the filter objects, the
// others from the stored values.
void TapeDelay::getParameterDisplay(int32_t index, char* text) {
    switch (index) {
        case kTempo:
            texts::tempo(text, tempo.get());
            break;
        case kFine:
            texts::fine(text, fine.get());
            break;
        case kMeasure:
            texts::beatDivision(text, measure.get());
            break;
        case kDelay1:
            texts::count(text, musical::delayCount(delay1.get()));
            break;
        case kDelay2:
            texts::count(text, musical::delayCount(delay2.get()));
            break;
        case kFeedback1:
            texts::percent(text, feedback1.get());
            break;
        case kFeedback2:
            texts::percent(text, feedback2.get());
            break;
        case kVol1:
            writeLevel(text, vol1.get());
            break;
        case kVol2:
            writeLevel(text, vol2.get());
            break;
        case kPan1:
            writePan(text, pan1.get());
            break;
        case kPan2:
            writePan(text, pan2.get());
            break;
        // The pan of the same line is passed along because it decides whether the wave is shown.
        case kWave1:
            writeWave(text, pan1.get(), wave1.get());
            break;
        case kWave2:
            writeWave(text, pan2.get(), wave2.get());
            break;
        case kSpeed1:
            writeSpeed(text, pan1.get(), speed1.get());
            break;
        case kSpeed2:
            writeSpeed(text, pan2.get(), speed2.get());
            break;
        // The slope is read from the high-cut filter, while the label follows filterMode.
        case kFilter:
            texts::filterSlope(text, *highCutFilter);
            break;
        case kLowCutoff:
            lowCutFilter->getDisplay(text);
            break;
        case kHighCutoff:
            highCutFilter->getDisplay(text);
            break;
        default:
            break;
    }
}

}  // namespace ondrel
