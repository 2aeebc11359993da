// What every effect has on top of the host interface, built from its parameter table: the
// stored values, the programs, the texts, and the marks by which host calls on any thread hand
// their changes to the audio thread.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>

#include "AudioEffect.h"
#include "ParameterDescription.h"
#include "ProgramName.h"

namespace ondrel {

class DescribedEffect : public AudioEffect {
  public:
    static constexpr int32_t kNumPrograms = 32;

    // Any thread, no allocation, lock or system call: each stores values and marks the groups
    // they feed; the next block brings those groups up to date.
    void setParameter(int32_t index, float value) override;
    void setProgram(int32_t program) override;
    void setSampleRate(float rate) override;

    // Any thread: these answer from the stored values alone.
    float getParameter(int32_t index) override;
    void setProgramName(const char* name) override;
    void getProgramName(char* name) override;
    void getParameterLabel(int32_t index, char* label) override;
    void getParameterDisplay(int32_t index, char* text) override;
    void getParameterName(int32_t index, char* text) override;
    float getVu() override;

    bool isComplete() const override { return values && programValues && programNames; }

    // Any thread, from the stored values: how long the echoes of a full-scale sound stay at
    // -90 dBFS or above (EchoTail.h), kEndlessTail when the feedback never lets them fall.
    virtual int64_t tailFrames() const = 0;

    const ParameterDescription& parameter(int32_t index) const { return parameters[index]; }
    float programValue(int32_t program, int32_t index) const {
        return programValues[program * numParams + index].get();
    }
    const char* programName(int32_t program) const { return programNames[program]; }

  protected:
    // rateGroups: what follows from the sample rate as well.
    DescribedEffect(audioMasterCallback audioMaster, const ParameterDescription* parameters,
                    int32_t numParams, uint32_t rateGroups);

    float value(int32_t index) const { return values[index].get(); }

    // Audio thread: the groups marked since the last call, cleared. Most blocks find none, and
    // a plain load answers them without the cost of an exchange.
    uint32_t takeChanges() {
        if (changes.load(std::memory_order_relaxed) == 0) return 0;
        return changes.exchange(0, std::memory_order_acquire);
    }

  private:
    bool inRange(int32_t index) const { return index >= 0 && index < numParams; }
    void mark(uint32_t groups) { changes.fetch_or(groups, std::memory_order_release); }

    const ParameterDescription* const parameters;
    const uint32_t rateGroups;
    std::unique_ptr<StoredValue[]> values;
    // Program p's value of parameter i at p * numParams + i.
    std::unique_ptr<StoredValue[]> programValues;
    std::unique_ptr<char[][kProgramNameSize]> programNames;
    std::atomic<uint32_t> changes{0};
    float vuLevel = 0.0f;
};

}  // namespace ondrel
