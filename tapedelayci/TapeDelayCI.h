// OndrelLite: a mono tempo-synchronised tape delay with feedback, a high-cut and a low-cut
// filter in one of two placements, and a wet/dry mix.
#pragma once

#include <cstdint>
#include <memory>

#include "DescribedEffect.h"
#include "Filter.h"
#include "TapeDelayCIParameters.h"

namespace ondrel {

class TapeDelayCI final : public DescribedEffect, public TapeDelayCIParameter {
  public:
    static constexpr const EffectDescription& kDescription = kTapeDelayCIDescription;
    static constexpr const auto& kParameters = kTapeDelayCIParameters;
    static constexpr int32_t kUniqueId = kDescription.uniqueId;

    TapeDelayCI();
    ~TapeDelayCI() override = default;

    bool isComplete() const override;

    void suspend() override;
    int64_t tailFrames() const override;

    // What the next block runs with, for tests: each brings the derived values up to date first,
    // as a block does, so only a thread that does not process at the same time calls them.
    int32_t getDelaySamples() { return engine().delaySamples; }
    int32_t getReadIndex() const { return readIndex; }
    int32_t getWriteIndex();
    float getWetGain() { return engine().wetGain; }
    float getDryGain() { return engine().dryGain; }
    bool isAnalog() { return engine().analogMode; }
    const FilterLP& getHighCutFilter() { return *engine().highCutFilter; }
    const FilterHP& getLowCutFilter() { return *engine().lowCutFilter; }
    const float* getDelayBuffer() const { return delayBuffer.get(); }

  private:
    void applyChanges(uint32_t groups) override;
    void renderAdding(float** inputs, float** outputs, int32_t frames) override;
    void renderReplacing(float** inputs, float** outputs, int32_t frames) override;
    const TapeDelayCI& engine() {
        update();
        return *this;
    }
    // From the values that valueOf answers: the block's, or the stored ones.
    template <class Values>
    int32_t delayLength(Values valueOf) const;
    void updateDelay();

    template <bool Accumulate>
    void run(float** inputs, float** outputs, int32_t sampleFrames);
    template <bool Accumulate, bool Analog, int LowPassSections, int HighPassSections>
    int32_t runLine(const float* in, float* out, int32_t frames);

    // Everything below is the engine's, written by the audio thread alone (and the constructor).
    float feedbackGain = 1.0f;  // feedback clamped to 0..1, as the engine uses it
    float wetGain = 1.0f;
    float dryGain = 1.0f;
    std::unique_ptr<FilterLP> highCutFilter;
    std::unique_ptr<FilterHP> lowCutFilter;
    bool analogMode = false;
    std::unique_ptr<float[]> delayBuffer;
    int32_t readIndex = 0;
    // The write index lies this far ahead of readIndex; each block places it.
    int32_t delaySamples = 1;
};

}  // namespace ondrel
