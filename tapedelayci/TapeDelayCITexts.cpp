// Names, units and display texts of the lite effect's parameters, as the host shows them.
#include <cstring>

#include "FilterPlacement.h"
#include "HostText.h"
#include "MusicalTime.h"
#include "Normalised.h"
#include "TapeDelayCI.h"

namespace ondrel {
namespace {

// Trailing spaces are part of the texts.
constexpr const char* kNames[TapeDelayCI::kNumParams] = {"Tempo     ", "Fine      ", "Measure   ",
                                                         "Delay     ", "Feedback  ", "Mix",
                                                         "Filter",     "Low Cutoff", "High Cutoff"};
constexpr const char* kLabels[TapeDelayCI::kNumParams] = {"bpm     ", "bpm     ",  "beat    ",
                                                          "measures", "amount  ",  "wet/dry %",
                                                          nullptr,    "frequency", "frequency"};

bool inRange(int32_t index) { return index >= 0 && index < TapeDelayCI::kNumParams; }

}  // namespace

void TapeDelayCI::getParameterName(int32_t index, char* text) {
    if (inRange(index)) std::strcpy(text, kNames[index]);
}

void TapeDelayCI::getParameterLabel(int32_t index, char* label) {
    if (!inRange(index)) return;
    if (index == kFilter)
        std::strcpy(label, filterPlacementLabel(filterMode));
    else
        std::strcpy(label, kLabels[index]);
}

void TapeDelayCI::getParameterDisplay(int32_t index, char* text) {
    switch (index) {
        case kTempo:
            formatHostText(text, kHostTextSize, "%d", musical::wholeTempo(tempo));
            break;
        case kFine:
            formatHostText(text, kHostTextSize, "%.2f", double(clampNormalised(fine)));
            break;
        case kMeasure:
            formatHostText(text, kHostTextSize, "1/%d", musical::beatDivision(measure));
            break;
        case kDelay:
            formatHostText(text, kHostTextSize, "%d", musical::delayCount(delay));
            break;
        case kFeedback:
            formatHostText(text, kHostTextSize, "%d%%",
                           int(100.0 * double(clampNormalised(feedback))));
            break;
        case kMix:
            formatHostText(text, kHostTextSize, "%d/%d", int(100.0 * double(wetGain)),
                           int(100.0 * double(dryGain)));
            break;
        case kFilter:
            formatHostText(text, kHostTextSize, "%d dB", 6 * highCutFilter->getStages());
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
