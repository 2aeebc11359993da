// What every effect has, in every format, built from its description: the stored values and
// the programs, the texts, and the marks by which calls on any thread hand their changes to the
// audio thread. The effects add their engines; the format bindings add their host's calls.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

#include "EffectDescription.h"
#include "ParameterDescription.h"
#include "ProgramName.h"
#include "StoredValue.h"

namespace ondrel {

class DescribedEffect {
  public:
    static constexpr int32_t kNumPrograms = 32;
    // Marks a change of the bypass, which the formats that have one take from update().
    static constexpr uint32_t kBypassGroup = 1u << 31;

    virtual ~DescribedEffect() = default;
    DescribedEffect(const DescribedEffect&) = delete;
    DescribedEffect& operator=(const DescribedEffect&) = delete;

    // False when the constructor could not obtain all its memory; no binding hands such an
    // effect to a host.
    virtual bool isComplete() const;

    const EffectDescription& description() const { return described; }
    int32_t numParameters() const { return numParams; }
    const ParameterDescription& parameter(int32_t index) const {
        return described.parameters[index];
    }

    // Any thread, no allocation, lock or system call: each stores values and marks the groups
    // they feed; the next block brings those groups up to date. An index out of range does
    // nothing. setProgram, setValues and loadPreset reach the audio thread whole: a block sees all
    // the values they store, or none.
    void setParameter(int32_t index, float value);
    void setBypass(bool on);
    void setProgram(int32_t program);
    // Every parameter's value (numParameters of them) and the bypass, as a state load hands
    // them over; they go into the current program as setParameter's do.
    void setValues(const float* values, bool bypass);
    // Every parameter's value from factory preset k (EffectDescription::presetValue), except
    // those presets keep, and the bypass kept; whole as setValues. A k out of range does nothing.
    void loadPreset(int32_t preset);
    void setSampleRate(float rate);

    // Any thread: these answer from the stored values alone.
    float getParameter(int32_t index) const;
    bool isBypassSet() const { return values[numParams].get() >= 0.5f; }
    int32_t getProgram() const { return curProgram.load(std::memory_order_relaxed); }
    float getSampleRate() const { return sampleRate.get(); }
    void setProgramName(const char* name);
    void getProgramName(char* name) const;
    std::string programName(int32_t program) const { return programNames.get(program); }
    float programValue(int32_t program, int32_t index) const {
        return programValues[program * numParams + index].get();
    }
    // The texts as the effect writes them, VST 2's padding included.
    void getParameterLabel(int32_t index, char* label) const;
    void getParameterDisplay(int32_t index, char* text) const;
    void getParameterName(int32_t index, char* text) const;
    // How long the echoes of a full-scale sound stay at -90 dBFS or above (EchoTail.h),
    // kEndlessTail when the feedback never lets them fall.
    virtual int64_t tailFrames() const = 0;

    // Audio thread. Each block first brings what changed since the last one up to date; a
    // block of no frames only does that. process adds onto the outputs, processReplacing
    // overwrites them with what process would have added onto zeros.
    void process(float** inputs, float** outputs, int32_t frames);
    void processReplacing(float** inputs, float** outputs, int32_t frames);
    // The two halves of processReplacing, for a binding that acts on the bypass in between:
    // update answers the groups it brought up to date (kBypassGroup when the bypass changed).
    uint32_t update() {
        // Most blocks find no marks, and a plain load answers them without an exchange.
        return changes.load(std::memory_order_relaxed) == 0 ? 0 : takeChanges();
    }
    bool isBypassed() const { return engineValues[numParams] >= 0.5f; }
    // Audio thread, or a test while nothing processes: the value the last block ran with.
    float blockValue(int32_t index) const { return engineValues[index]; }
    void render(float** inputs, float** outputs, int32_t frames) {
        if (frames > 0) renderReplacing(inputs, outputs, frames);
    }
    // The host's tempo, where its format gives one (bpm; 0 when it gives none), at the start of
    // a block: marks what follows from the tempo when it moved by kHostTempoStep or more, or
    // came or went, and otherwise costs nothing.
    static constexpr double kHostTempoStep = 0.01;
    void setHostTempo(double bpm);

    // Silences the delay lines; resume has nothing to do.
    virtual void suspend() = 0;
    void resume() {}

  protected:
    // rateGroups: what follows from the sample rate as well; tempoGroups: from the host's tempo.
    DescribedEffect(const EffectDescription& description, uint32_t rateGroups,
                    uint32_t tempoGroups);

    // Any thread: the host's tempo as setHostTempo last took it, 0 when the host gives none.
    double hostTempo() const { return hostBpm.load(std::memory_order_relaxed); }

    // Audio thread: the values as the current block sees them.
    float value(int32_t index) const { return engineValues[index]; }
    // Any thread: the values as last stored.
    float storedValue(int32_t index) const { return values[index].get(); }

    // Audio thread: recomputes the marked groups from value().
    virtual void applyChanges(uint32_t groups) = 0;
    virtual void renderAdding(float** inputs, float** outputs, int32_t frames) = 0;
    virtual void renderReplacing(float** inputs, float** outputs, int32_t frames) = 0;

  private:
    bool inRange(int32_t index) const { return index >= 0 && index < numParams; }
    void mark(uint32_t groups) { changes.fetch_or(groups, std::memory_order_release); }
    uint32_t allGroups() const;
    uint32_t takeChanges();
    // Around a store of several values, so that update never takes half of them.
    void beginWhole();
    void endWhole(uint32_t groups);

    const EffectDescription& described;
    const int32_t numParams;
    const uint32_t rateGroups;
    const uint32_t tempoGroups;
    // Written by the audio thread alone; the tail reads it from any thread.
    std::atomic<double> hostBpm{0.0};
    StoredValue sampleRate{44100.0f};
    std::atomic<int32_t> curProgram{0};
    // Each parameter's value, then the bypass.
    std::unique_ptr<StoredValue[]> values;
    // Program p's value of parameter i at p * numParams + i.
    std::unique_ptr<StoredValue[]> programValues;
    ProgramNames<kNumPrograms> programNames;
    std::atomic<uint32_t> changes{0};
    std::atomic<uint32_t> wholeWriters{0};
    std::atomic<uint32_t> wholeGeneration{0};
    // The audio thread's: what the block runs with, and the copy update checks first.
    std::unique_ptr<float[]> engineValues;
    std::unique_ptr<float[]> spareValues;
};

}  // namespace ondrel
