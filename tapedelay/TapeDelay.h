// Ondrel: a mono input feeding two tempo-synchronised delay lines, each with its own feedback,
// level and stereo position, optionally swept between the two outputs by its own LFO.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>

#include "AudioEffect.h"
#include "Filter.h"
#include "Modulator.h"
#include "TapeDelayProgram.h"

namespace ondrel {

class TapeDelay final : public AudioEffect {
  public:
    static constexpr int32_t kNumPrograms = 32;
    enum Parameter : int32_t {
        kTempo,
        kFine,
        kMeasure,
        kDelay1,
        kFeedback1,
        kVol1,
        kPan1,
        kWave1,
        kSpeed1,
        kDelay2,
        kFeedback2,
        kVol2,
        kPan2,
        kWave2,
        kSpeed2,
        kFilter,
        kLowCutoff,
        kHighCutoff,
        kNumParams
    };
    static constexpr int32_t kUniqueId = vst::fourCharCode("QZR4");

    explicit TapeDelay(audioMasterCallback audioMaster);
    ~TapeDelay() override = default;

    bool isComplete() const override;

    // Interface or audio thread; plain stores, no allocation.
    void setParameter(int32_t index, float value) override;
    float getParameter(int32_t index) override;

    // Audio thread. process adds onto the host's buffers, processReplacing overwrites them
    // with what process would have added onto zeros.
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

    int32_t getDelaySamples1() const { return delaySamples1.load(std::memory_order_relaxed); }
    int32_t getDelaySamples2() const { return delaySamples2.load(std::memory_order_relaxed); }
    int32_t getReadIndex() const { return readIndex; }
    int32_t getWriteIndex1() const;
    int32_t getWriteIndex2() const;
    float getLeftGain1() const { return leftGain1; }
    float getRightGain1() const { return rightGain1; }
    float getLeftGain2() const { return leftGain2; }
    float getRightGain2() const { return rightGain2; }
    bool isAnalog() const { return analogMode; }
    const FilterLP& getHighCutFilter() const { return *highCutFilter; }
    const FilterHP& getLowCutFilter() const { return *lowCutFilter; }
    const Modulator& getModulator1() const { return *modulator1; }
    const Modulator& getModulator2() const { return *modulator2; }
    const float* getDelayBuffer1() const { return delayBuffer1.get(); }
    const float* getDelayBuffer2() const { return delayBuffer2.get(); }
    const TapeDelayProgram& getProgramRecord(int32_t program) const { return programs[program]; }

  private:
    static StoredValue TapeDelay::*valueField(int32_t index);
    static float TapeDelayProgram::*programField(int32_t index);

    void recordInProgram(int32_t index, float value);
    // Each recomputes one group from the stored values alone.
    static void updateFeedback(const StoredValue& feedback, float& gain);
    void updateDelays();
    void updateFilters();
    static void updateWave(Modulator& modulator, const StoredValue& wave, const StoredValue& pan);

    template <bool Accumulate>
    void run(float** inputs, float** outputs, int32_t sampleFrames);
    template <bool Accumulate, bool Analog, int LowPassSections, int HighPassSections>
    int32_t runLines(const float* in, float* outLeft, float* outRight, int32_t frames,
                     int32_t delay1, int32_t delay2);

    // As the host last set them; every derived value below follows from these.
    StoredValue measure{1.0f};
    StoredValue tempo{1.0f};
    StoredValue fine{0.0f};
    StoredValue delay1{1.0f};
    StoredValue delay2{1.0f};
    StoredValue feedback1{1.0f};
    StoredValue feedback2{1.0f};
    StoredValue pan1{0.25f};
    StoredValue pan2{0.25f};
    StoredValue vol1{1.0f};
    StoredValue vol2{1.0f};
    StoredValue wave1{0.0f};
    StoredValue wave2{0.0f};
    StoredValue speed1{0.0f};
    StoredValue speed2{0.0f};
    StoredValue highCutoff{1.0f};
    StoredValue lowCutoff{0.0f};
    StoredValue filterMode{0.0f};
    // One for each set of derived values that host calls may change at the same moment.
    ParameterGroup delayGroup;
    ParameterGroup feedbackGroup1;
    ParameterGroup feedbackGroup2;
    ParameterGroup gainGroup1;
    ParameterGroup gainGroup2;
    ParameterGroup waveGroup1;
    ParameterGroup waveGroup2;
    ParameterGroup filterGroup;
    // The feedbacks clamped to 0..1, as the engine uses them.
    float feedbackGain1 = 1.0f;
    float feedbackGain2 = 1.0f;
    std::unique_ptr<FilterLP> highCutFilter;
    std::unique_ptr<FilterHP> lowCutFilter;
    bool analogMode = false;
    std::unique_ptr<Modulator> modulator1;
    std::unique_ptr<Modulator> modulator2;
    std::unique_ptr<TapeDelayProgram[]> programs;
    std::unique_ptr<float[]> delayBuffer1;
    std::unique_ptr<float[]> delayBuffer2;
    float leftGain1 = 0.0f;
    float leftGain2 = 0.0f;
    float rightGain1 = 0.0f;
    float rightGain2 = 0.0f;
    float vuLevel = 0.0f;
    // Owned by the audio thread.
    int32_t readIndex = 0;
    // Each write index lies its line's length ahead of readIndex. Parameter changes store only
    // the lengths, and each block places its write indices from them, so a change made on
    // another thread while a block runs takes effect with the next block and is never lost.
    std::atomic<int32_t> delaySamples1{0};
    std::atomic<int32_t> delaySamples2{0};
};

}  // namespace ondrel
