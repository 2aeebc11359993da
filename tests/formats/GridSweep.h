// Every setting of every stepped parameter, sent to one instance of a format as its hosts send
// it and to the VST 2 build as that setting's VST 2 value, with the output of both compared
// block by block. One sequence of calls reaches both, so that one instance of each serves every
// setting.
#pragma once

#include <cstdint>

#include "FormatsUnderTest.h"

namespace ondrel::testing {

// One instance of a format as the sweep drives it.
class GridTarget {
  public:
    virtual ~GridTarget() = default;
    // The format's own host value for setting k of a stepped parameter.
    virtual void setStep(int32_t index, int32_t k) = 0;
    // A continuous parameter's 0..1 value.
    virtual void setValue(int32_t index, float value) = 0;
    virtual Channels run(const float* input, int32_t frames) = 0;
    // After the block that took setting k: what the format shows of it, checked with EXPECT.
    virtual void expectSetting(int32_t index, int32_t k) = 0;
};

// Sweeps each stepped parameter from its first setting to its last, after the effect's context
// with what that parameter needs to be heard (GridSweep.cpp) and a prefill of the delay lines,
// each setting for as long as it takes to be heard. Stops a parameter's sweep at its first
// difference.
void sweepEveryStep(const EffectFormats& effect, GridTarget& target);

}  // namespace ondrel::testing
