// A filter cascade as the rules describe it, one sample and one section at a time. The
// settings (coefficients, stage count, on or off) are read from an effect's filter before each
// block; the histories belong to the reference, so they can be compared with the effect's.
#pragma once

#include "Filter.h"

namespace ondrel::reference {

class ReferenceFilter {
  public:
    explicit ReferenceFilter(const FilterLP& filter);
    explicit ReferenceFilter(const FilterHP& filter);

    void takeSettings(const FilterLP& filter);
    void takeSettings(const FilterHP& filter);

    // Filters one sample in place on one channel.
    void processSample(float& x, int channel);
    // Filters one sample of each channel in place, section by section.
    void processPair(float& x0, float& x1);

    float lastIn(int channel, int section) const { return in[channel][section]; }
    float lastOut(int channel, int section) const { return out[channel][section]; }

  private:
    void copyHistory(const Filter& filter);
    void section(float& x, int channel, int s);

    bool highPass;
    bool active = false;
    int stages = 0;
    float a0 = 0.0f;
    float a1 = 0.0f;
    float b1 = 0.0f;
    float in[Filter::kChannels][Filter::kMaxStages] = {};
    float out[Filter::kChannels][Filter::kMaxStages] = {};
};

}  // namespace ondrel::reference
