// Ondrel: a mono input feeding two tempo-synchronised delay lines, each with its own feedback,
// level and stereo position, optionally swept between the two outputs by its own LFO.
#pragma once

#include <cstdint>
#include <memory>

#include "DescribedEffect.h"
#include "Filter.h"
#include "Modulator.h"
#include "TapeDelayParameters.h"

namespace ondrel {

class TapeDelay final : public DescribedEffect, public TapeDelayParameter {
  public:
    static constexpr const EffectDescription& kDescription = kTapeDelayDescription;
    static constexpr const auto& kParameters = kTapeDelayParameters;
    static constexpr int32_t kUniqueId = kDescription.uniqueId;

    TapeDelay();
    ~TapeDelay() override = default;

    bool isComplete() const override;

    void suspend() override;
    int64_t tailFrames() const override;

    // What the next block runs with, for tests: each brings the derived values up to date first,
    // as a block does, so only a thread that does not process at the same time calls them.
    int32_t getDelaySamples1() { return engine().delaySamples1; }
    int32_t getDelaySamples2() { return engine().delaySamples2; }
    int32_t getReadIndex() const { return readIndex; }
    int32_t getWriteIndex1();
    int32_t getWriteIndex2();
    float getLeftGain1() { return engine().leftGain1; }
    float getRightGain1() { return engine().rightGain1; }
    float getLeftGain2() { return engine().leftGain2; }
    float getRightGain2() { return engine().rightGain2; }
    bool isAnalog() { return engine().analogMode; }
    const FilterLP& getHighCutFilter() { return *engine().highCutFilter; }
    const FilterHP& getLowCutFilter() { return *engine().lowCutFilter; }
    const Modulator& getModulator1() { return *engine().modulator1; }
    const Modulator& getModulator2() { return *engine().modulator2; }
    const float* getDelayBuffer1() const { return delayBuffer1.get(); }
    const float* getDelayBuffer2() const { return delayBuffer2.get(); }

  private:
    void applyChanges(uint32_t groups) override;
    void renderAdding(float** inputs, float** outputs, int32_t frames) override;
    void renderReplacing(float** inputs, float** outputs, int32_t frames) override;
    const TapeDelay& engine() {
        update();
        return *this;
    }
    struct DelayLengths {
        int64_t perBeat;
        int division;
        int32_t line1, line2;
    };
    // From the values that valueOf answers: the block's, or the stored ones.
    template <class Values>
    DelayLengths delayLengths(Values valueOf) const;
    void updateDelays();
    void updateFilters();

    template <bool Accumulate>
    void run(float** inputs, float** outputs, int32_t sampleFrames);
    template <bool Accumulate, bool Analog, int LowPassSections, int HighPassSections>
    int32_t runLines(const float* in, float* outLeft, float* outRight, int32_t frames);

    // Everything below is the engine's, written by the audio thread alone (and the constructor).
    std::unique_ptr<FilterLP> highCutFilter;
    std::unique_ptr<FilterHP> lowCutFilter;
    bool analogMode = false;
    std::unique_ptr<Modulator> modulator1;
    std::unique_ptr<Modulator> modulator2;
    std::unique_ptr<float[]> delayBuffer1;
    std::unique_ptr<float[]> delayBuffer2;
    // The feedbacks clamped to 0..1, as the engine uses them.
    float feedbackGain1 = 1.0f;
    float feedbackGain2 = 1.0f;
    float leftGain1 = 0.0f;
    float leftGain2 = 0.0f;
    float rightGain1 = 0.0f;
    float rightGain2 = 0.0f;
    int32_t readIndex = 0;
    // Each write index lies its line's length ahead of readIndex; each block places them.
    int32_t delaySamples1 = 1;
    int32_t delaySamples2 = 1;
};

}  // namespace ondrel
