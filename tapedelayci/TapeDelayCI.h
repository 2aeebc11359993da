// OndrelLite: a mono tempo-synchronised tape delay with feedback, a high-cut and a low-cut
// filter in one of two placements, and a wet/dry mix.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>

#include "AudioEffect.h"
#include "Filter.h"
#include "TapeDelayCIProgram.h"

namespace ondrel {

class TapeDelayCI final : public AudioEffect {
  public:
    static constexpr int32_t kNumPrograms = 32;
    enum Parameter : int32_t {
        kTempo,
        kFine,
        kMeasure,
        kDelay,
        kFeedback,
        kMix,
        kFilter,
        kLowCutoff,
        kHighCutoff,
        kNumParams
    };
    static constexpr int32_t kUniqueId = vst::fourCharCode("QZR5");

    explicit TapeDelayCI(audioMasterCallback audioMaster);
    ~TapeDelayCI() override = default;

    bool isComplete() const override;

    // Interface or audio thread; plain stores, no allocation.
    void setParameter(int32_t index, float value) override;
    float getParameter(int32_t index) override;

    // Audio thread.
    void process(float** inputs, float** outputs, int32_t sampleFrames) override;
    void processReplacing(float** inputs, float** outputs, int32_t sampleFrames) override;

    void setProgram(int32_t program) override;
    void setProgramName(const char* name) override;
    void getProgramName(char* name) override;
    void getParameterLabel(int32_t index, char* label) override;
    void getParameterDisplay(int32_t index, char* text) override;
    void getParameterName(int32_t index, char* text) override;
    float getVu() override;
    void setSampleRate(float rate) override;
    void suspend() override;

    int32_t getDelaySamples() const { return delaySamples.load(std::memory_order_relaxed); }
    int32_t getReadIndex() const { return readIndex; }
    int32_t getWriteIndex() const;
    float getWetGain() const { return wetGain; }
    float getDryGain() const { return dryGain; }
    bool isAnalog() const { return analogMode; }
    const FilterLP& getHighCutFilter() const { return *highCutFilter; }
    const FilterHP& getLowCutFilter() const { return *lowCutFilter; }
    const float* getDelayBuffer() const { return delayBuffer.get(); }
    const TapeDelayCIProgram& getProgramRecord(int32_t program) const { return programs[program]; }

  private:
    static StoredValue TapeDelayCI::*valueField(int32_t index);
    static float TapeDelayCIProgram::*programField(int32_t index);

    void recordInProgram(int32_t index, float value);
    // Each recomputes one group from the stored values alone.
    void updateFeedback();
    void updateDelay();
    void updateMix();
    void updateFilters();

    template <bool Accumulate>
    void run(float** inputs, float** outputs, int32_t sampleFrames);
    template <bool Accumulate, bool Analog, int LowPassSections, int HighPassSections>
    int32_t runLine(const float* in, float* out, int32_t frames, int32_t delay);

    // As the host last set them; every derived value below follows from these.
    StoredValue measure{1.0f};
    StoredValue tempo{1.0f};
    StoredValue fine{0.0f};
    StoredValue delay{1.0f};
    StoredValue feedback{1.0f};
    StoredValue mix{0.5f};
    StoredValue highCutoff{1.0f};
    StoredValue lowCutoff{0.0f};
    StoredValue filterMode{0.0f};
    // One for each set of derived values that host calls may change at the same moment.
    ParameterGroup delayGroup;
    ParameterGroup feedbackGroup;
    ParameterGroup mixGroup;
    ParameterGroup filterGroup;
    float feedbackGain = 1.0f;  // feedback clamped to 0..1, as the engine uses it
    float wetGain = 1.0f;
    float dryGain = 1.0f;
    std::unique_ptr<FilterLP> highCutFilter;
    std::unique_ptr<FilterHP> lowCutFilter;
    bool analogMode = false;
    std::unique_ptr<TapeDelayCIProgram[]> programs;
    std::unique_ptr<float[]> delayBuffer;
    float vuLevel = 0.0f;
    // Owned by the audio thread.
    int32_t readIndex = 0;
    // The write index lies this far ahead of readIndex. Parameter changes store only the
    // length, and each block places its write index from it, so a change made on another
    // thread while a block runs takes effect with the next block and is never overwritten.
    std::atomic<int32_t> delaySamples{0};
};

}  // namespace ondrel
