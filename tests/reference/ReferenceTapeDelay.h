// The stereo engine written frame by frame from its rules, on a copy of an effect's state:
// both rings, the read index, the filter histories and the LFO positions. The settings
// (delay lengths, placement, feedbacks, gains, filter coefficients, LFO tables and rates) are
// read from the effect at the start of each block.
#pragma once

#include <cstdint>
#include <vector>

#include "Modulator.h"
#include "ReferenceFilter.h"
#include "TapeDelay.h"

namespace ondrel::reference {

// An LFO's position in its cycle, stepped by the rules over the effect's own table.
struct ReferenceLfo {
    explicit ReferenceLfo(const Modulator& modulator);
    float tick(const Modulator& modulator);

    float phase;
    int index;
};

class ReferenceTapeDelay {
  public:
    explicit ReferenceTapeDelay(TapeDelay& effect);

    // accumulate: as process (adds onto both outputs); otherwise as processReplacing.
    void run(const float* in, float* left, float* right, int32_t frames, bool accumulate);

    const std::vector<float>& ring1() const { return delayBuffer1; }
    const std::vector<float>& ring2() const { return delayBuffer2; }
    int32_t readIndex() const { return r; }
    const ReferenceFilter& highCut() const { return highCutFilter; }
    const ReferenceFilter& lowCut() const { return lowCutFilter; }
    const ReferenceLfo& lfo1() const { return modulator1; }
    const ReferenceLfo& lfo2() const { return modulator2; }

  private:
    TapeDelay& settings;
    std::vector<float> delayBuffer1;
    std::vector<float> delayBuffer2;
    int32_t r;
    ReferenceFilter highCutFilter;
    ReferenceFilter lowCutFilter;
    ReferenceLfo modulator1;
    ReferenceLfo modulator2;
};

}  // namespace ondrel::reference
