// Names, units and display texts of the lite effect's parameters, as the host shows them.
#include <cstring>

#include "FilterPlacement.h"
#include "HostText.h"
#include "MusicalTime.h"
#include "MusicalTimeTexts.h"
#include "Normalised.h"
#include "TapeDelayCI.h"

namespace ondrel {
namespace {

// Trailing spaces are part of the texts.
constexpr const char* kNames[TapeDelayCI::kNumParams] = {"Tempo     ", "Fine      ", "Measure   ",
                                                         "Delay     ", "Feedback  ", "Mix",
                                                         "Filter",     "Low Cutoff", "High Cutoff"};
// The filter's entry is null because its label depends on the placement; the other entries are
// copied as they stand.
constexpr const char* kLabels[TapeDelayCI::kNumParams] = {"bpm     ", "bpm     ",  "beat    ",
                                                          "measures", "amount  ",  "wet/dry %",
                                                          nullptr,    "frequency", "frequency"};

// Both tables hold kNumParams entries, so this test has to pass before either is indexed.
bool inRange(int32_t index) { return index >= 0 && index < TapeDelayCI::kNumParams; }

}  // namespace

// Out of range, the text stays as the caller left it.
void TapeDelayCI::getParameterName(int32_t index, char* text) {
    if (inRange(index)) std::strcpy(text, kNames[index]);
}

void TapeDelayCI::getParameterLabel(int32_t index, char* label) {
    if (!inRange(index)) return;
    // Catches the one null table entry before strcpy could read it.
    if (index == kFilter)
        std::strcpy(label, filterPlacementLabel(filterMode.get()));
    else
        std::strcpy(label, kLabels[index]);
}

// Tempo to feedback are formatted from the stored values, the mix from the derived gains, and the
// last three by way of the filters. An unknown index writes nothing.
void TapeDelayCI::getParameterDisplay(int32_t index, char* text) {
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
        case kDelay:
            texts::count(text, musical::delayCount(delay.get()));
            break;
        case kFeedback:
            texts::percent(text, feedback.get());
            break;
        case kMix:
            // Shows the gains as applyChanges last derived them, wet first and truncated to whole
            // percents. A mix of 0.25 gives wet 1 and dry 0.5, so "100/50".
            formatHostText(text, kHostTextSize, "%d/%d", int(100.0 * double(wetGain)),
                           int(100.0 * double(dryGain)));
            break;
        case kFilter:
            // The slope is read from the high-cut filter; the constructor starts both filters with
            // the same number of stages.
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
