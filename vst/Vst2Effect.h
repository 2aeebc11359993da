// The VST 2 binding of an effect class: the host's record and dispatcher (AudioEffect) in front
// of the effect. VST 2's surface is fixed: the first numVst2Parameters of the description, the
// host's normalised value stored as given, the effect's texts as they are, its 32 programs.
#pragma once

#include <cmath>
#include <cstdint>

#include "AudioEffect.h"
#include "DescribedEffect.h"

namespace ondrel::vst {

template <class Effect>
class Vst2Effect final : public AudioEffect {
  public:
    static constexpr const EffectDescription& kDescription = Effect::kDescription;
    static constexpr int32_t kNumParams = kDescription.numVst2Parameters;

    explicit Vst2Effect(audioMasterCallback audioMaster)
        : AudioEffect(audioMaster, DescribedEffect::kNumPrograms, kNumParams) {
        setNumInputs(kDescription.numInputs);
        setNumOutputs(kDescription.numOutputs);
        hasVu(true);
        canProcessReplacing(true);
        setUniqueID(kDescription.uniqueId);
    }

    bool isComplete() const override { return core.isComplete(); }
    Effect& effect() { return core; }

    // Any thread, no allocation, lock or system call.
    void setParameter(int32_t index, float value) override {
        if (isVst2(index)) core.setParameter(index, value);
    }
    float getParameter(int32_t index) override {
        return isVst2(index) ? core.getParameter(index) : 0.0f;
    }
    void setProgram(int32_t program) override { core.setProgram(program); }
    int32_t getProgram() override { return core.getProgram(); }
    void setProgramName(const char* name) override { core.setProgramName(name); }
    void getProgramName(char* name) override { core.getProgramName(name); }
    void getParameterLabel(int32_t index, char* label) override {
        if (isVst2(index)) core.getParameterLabel(index, label);
    }
    void getParameterDisplay(int32_t index, char* text) override {
        if (isVst2(index)) core.getParameterDisplay(index, text);
    }
    void getParameterName(int32_t index, char* text) override {
        if (isVst2(index)) core.getParameterName(index, text);
    }
    // A host sets its rate right after creating the effect: what follows from it follows at once.
    void setSampleRate(float rate) override {
        if (!(std::isfinite(rate) && rate > 0.0f)) return;
        AudioEffect::setSampleRate(rate);
        core.setSampleRate(rate);
    }

    // Audio thread.
    void process(float** inputs, float** outputs, int32_t frames) override {
        core.process(inputs, outputs, frames);
    }
    void processReplacing(float** inputs, float** outputs, int32_t frames) override {
        core.processReplacing(inputs, outputs, frames);
    }
    void suspend() override { core.suspend(); }
    void resume() override { core.resume(); }

  private:
    static bool isVst2(int32_t index) { return index >= 0 && index < kNumParams; }

    Effect core;
};

}  // namespace ondrel::vst
