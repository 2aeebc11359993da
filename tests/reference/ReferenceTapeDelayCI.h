// The lite engine written frame by frame from its rules, on a copy of an effect's state: the
// ring, the read index and the filter histories. The settings (delay length, placement,
// feedback, gains, filter coefficients) are read from the effect at the start of each block.
#pragma once

#include <cstdint>
#include <vector>

#include "ReferenceFilter.h"
#include "TapeDelayCI.h"

namespace ondrel::reference {

class ReferenceTapeDelayCI {
  public:
    explicit ReferenceTapeDelayCI(TapeDelayCI& effect);

    // accumulate: as process (adds onto out); otherwise as processReplacing. in may equal out.
    void run(const float* in, float* out, int32_t frames, bool accumulate);

    const std::vector<float>& ring() const { return delayBuffer; }
    int32_t readIndex() const { return r; }
    const ReferenceFilter& highCut() const { return highCutFilter; }
    const ReferenceFilter& lowCut() const { return lowCutFilter; }

  private:
    TapeDelayCI& settings;
    std::vector<float> delayBuffer;
    int32_t r;
    ReferenceFilter highCutFilter;
    ReferenceFilter lowCutFilter;
};

}  // namespace ondrel::reference
