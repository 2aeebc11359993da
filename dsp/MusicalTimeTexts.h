// The display texts both effects share: musical time, counts, percentages and filter slope.
#pragma once

#include "Filter.h"
#include "HostText.h"
#include "MusicalTime.h"
#include "Normalised.h"

namespace ondrel::texts {

inline void count(char* text, int count) { formatHostText(text, kHostTextSize, "%d", count); }

inline void tempo(char* text, float tempo) { count(text, musical::wholeTempo(tempo)); }

inline void fine(char* text, float fine) {
    formatHostText(text, kHostTextSize, "%.2f", double(clampNormalised(fine)));
}

inline void beatDivision(char* text, float measure) {
    formatHostText(text, kHostTextSize, "1/%d", musical::beatDivision(measure));
}

inline void percent(char* text, float value) {
    formatHostText(text, kHostTextSize, "%d%%", int(100.0 * double(clampNormalised(value))));
}

// 6 dB per section.
inline void filterSlope(char* text, const Filter& filter) {
    formatHostText(text, kHostTextSize, "%d dB", 6 * filter.getStages());
}

}  // namespace ondrel::texts
