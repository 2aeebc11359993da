#pragma once

#include "Filter.h"
#include "Normalised.h"

namespace ondrel {

// What the "Filter" parameter selects: the lower half of its range filters the input once on
// its way into the line ("digital"), the upper half sits inside the feedback loop ("analog"),
// each half with 1 to 4 stages. The stage rule switches at 0.5 itself, the placement only
// above it.
struct FilterPlacement {
    bool analog;
    int stages;
};

inline FilterPlacement filterPlacement(float value) {
    const double v = clampNormalised(value);
    return {v > 0.5, v < 0.5 ? int(8.0 * v + 1.0) : int((v - 0.5) * 6.0 + 1.0)};
}

// Configures both filters from the stored control values and answers whether they sit in the
// loop. Reads nothing the filters hold, so it may run on two threads at once.
inline bool configureFilters(float placementValue, float highCutValue, float lowCutValue,
                             float rate, FilterLP& highCut, FilterHP& lowCut) {
    const FilterPlacement placement = filterPlacement(placementValue);
    highCut.configure(highCutValue, placement.stages, rate);
    lowCut.configure(lowCutValue, placement.stages, rate);
    return placement.analog;
}

}  // namespace ondrel
