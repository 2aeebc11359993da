// The base every effect derives from: it owns the host's record, turns host requests into
// virtual calls and keeps the settings the host hands over (sample rate, block size, program).
#pragma once

#include <atomic>
#include <cstdint>

#include "StoredValue.h"
#include "VstAbi.h"

namespace ondrel {

using vst::AEffect;
using audioMasterCallback = vst::HostCallback;

class AEffEditor;  // never attached: the host draws the parameters by their texts

class AudioEffect {
  public:
    AudioEffect(audioMasterCallback audioMaster, int32_t numPrograms, int32_t numParams);
    virtual ~AudioEffect() = default;

    AudioEffect(const AudioEffect&) = delete;
    AudioEffect& operator=(const AudioEffect&) = delete;

    // Audio thread, or the interface thread for the setters: no allocation, lock or system call.
    virtual void setParameter(int32_t index, float value);
    virtual float getParameter(int32_t index);
    virtual void setParameterAutomated(int32_t index, float value);
    virtual void process(float** inputs, float** outputs, int32_t sampleFrames) = 0;
    virtual void processReplacing(float** inputs, float** outputs, int32_t sampleFrames);

    virtual intptr_t dispatcher(int32_t opcode, int32_t index, intptr_t value, void* ptr,
                                float opt);
    virtual void open();
    virtual void close();

    virtual int32_t getProgram();
    virtual void setProgram(int32_t program);
    virtual void setProgramName(const char* name);
    virtual void getProgramName(char* name);
    virtual void getParameterLabel(int32_t index, char* label);
    virtual void getParameterDisplay(int32_t index, char* text);
    virtual void getParameterName(int32_t index, char* text);
    virtual float getVu();

    virtual void setSampleRate(float sampleRate);
    virtual void setBlockSize(int32_t blockSize);
    virtual void suspend();
    virtual void resume();

    virtual void setUniqueID(int32_t id);
    virtual void setNumInputs(int32_t inputs);
    virtual void setNumOutputs(int32_t outputs);
    virtual void hasVu(bool state = true);
    virtual void hasClip(bool state = true);
    virtual void canMono(bool state = true);
    virtual void canProcessReplacing(bool state = true);
    virtual void setRealtimeQualities(int32_t qualities);
    virtual void setOfflineQualities(int32_t qualities);
    virtual void setInitialDelay(int32_t delay);

    virtual float getSampleRate();
    virtual int32_t getBlockSize();
    virtual int32_t getMasterVersion();
    virtual int32_t getCurrentUniqueId();
    virtual void masterIdle();
    virtual bool isInputConnected(int32_t input);
    virtual bool isOutputConnected(int32_t output);

    virtual void dB2string(float value, char* text);
    virtual void Hz2string(float samples, char* text);
    virtual void ms2string(float samples, char* text);
    virtual void float2string(float value, char* text);
    virtual void long2string(int32_t value, char* text);

    AEffect* getAeffect() { return &cEffect; }
    const AEffect* getAeffect() const { return &cEffect; }

    // False when the constructor could not obtain all its memory; the entry point then
    // destroys the effect instead of handing it to the host.
    virtual bool isComplete() const { return true; }

  protected:
    StoredValue sampleRate{44100.0f};
    int32_t blockSize = 1024;
    int32_t numPrograms;
    int32_t numParams;
    // Any thread may switch programs while another sets a parameter.
    std::atomic<int32_t> curProgram{0};
    AEffEditor* editor = nullptr;
    audioMasterCallback audioMaster;
    AEffect cEffect{};

  private:
    void setFlag(int32_t flag, bool state);
    intptr_t callHost(int32_t opcode, int32_t index, intptr_t value, float opt);
};

}  // namespace ondrel
