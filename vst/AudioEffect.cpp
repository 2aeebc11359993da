/*
 * Connects the plain C record a host works with to the virtual methods of an effect object. The
 * constructor fills cEffect with free functions and the object's address; each function recovers
 * the object from the record and forwards the call, so a subclass takes part by overriding
 * virtuals. Audio and parameter values have their own entries, while other requests pass through
 * dispatcher, which picks the method by opcode. Calls the other way go through callHost with the
 * same record.
 */
#include "AudioEffect.h"

#include <cmath>

#include "TextBuilder.h"

namespace ondrel {
namespace {

// Stands until a subclass calls setUniqueID.
constexpr int32_t kBaseUniqueId = vst::fourCharCode("NoEf");
constexpr intptr_t kIdentifyAnswer = vst::fourCharCode("NvEf");
constexpr float kVuScale = 32767.0f;

// The conversion helpers write what fits the 8 characters a classic host label holds.
constexpr std::size_t kShortTextSize = 9;

// The constructor stores an AudioEffect pointer in object, so the cast from void* must name that
// same type; a subclass pointer stored there could yield a wrong address.
AudioEffect* effectOf(AEffect* e) { return static_cast<AudioEffect*>(e->object); }

intptr_t dispatchProc(AEffect* e, int32_t opcode, int32_t index, intptr_t value, void* ptr,
                      float opt) {
    return effectOf(e)->dispatcher(opcode, index, value, ptr, opt);
}

void processProc(AEffect* e, float** inputs, float** outputs, int32_t frames) {
    effectOf(e)->process(inputs, outputs, frames);
}

void processReplacingProc(AEffect* e, float** inputs, float** outputs, int32_t frames) {
    effectOf(e)->processReplacing(inputs, outputs, frames);
}

void setParameterProc(AEffect* e, int32_t index, float value) {
    effectOf(e)->setParameter(index, value);
}

float getParameterProc(AEffect* e, int32_t index) { return effectOf(e)->getParameter(index); }

}  // namespace

// Fields not assigned here stay zero, because the header value-initialises cEffect. The pin counts
// are defaults a subclass can replace from its own constructor.
AudioEffect::AudioEffect(audioMasterCallback audioMaster, int32_t numPrograms, int32_t numParams)
    : numPrograms(numPrograms), numParams(numParams), audioMaster(audioMaster) {
    cEffect.magic = vst::kEffectMagic;
    cEffect.dispatcher = dispatchProc;
    cEffect.process = processProc;
    cEffect.setParameter = setParameterProc;
    cEffect.getParameter = getParameterProc;
    cEffect.numPrograms = numPrograms;
    cEffect.numParams = numParams;
    cEffect.numInputs = 1;
    cEffect.numOutputs = 2;
    cEffect.ioRatio = 1.0f;
    cEffect.object = this;
    cEffect.uniqueID = kBaseUniqueId;
    cEffect.version = 1;
    cEffect.processReplacing = processReplacingProc;
}

void AudioEffect::setParameter(int32_t, float) {}
float AudioEffect::getParameter(int32_t) { return 0.0f; }

// The effect takes the value before the host is told, so a host that reads the parameter back
// inside the callback does not get the old one.
void AudioEffect::setParameterAutomated(int32_t index, float value) {
    setParameter(index, value);
    callHost(vst::audioMasterAutomate, index, 0, value);
}

// Leaves the outputs untouched, so a subclass that announces canProcessReplacing has to override
// this too.
void AudioEffect::processReplacing(float**, float**, int32_t) {}

intptr_t AudioEffect::dispatcher(int32_t opcode, int32_t index, intptr_t value, void* ptr,
                                 float opt) {
    // The text requests use ptr as a character buffer and are skipped when it is null.
    char* text = static_cast<char*>(ptr);
    switch (opcode) {
        case vst::effOpen:
            open();
            return 0;
        case vst::effClose:
            close();
            // The host's record is a member of this object and goes with it, so nothing after this
            // line may touch a member. The object must come from new.
            delete this;
            return 1;
        case vst::effSetProgram:
            // The range test runs on the full-width value; narrowing first would turn 4294967296
            // into program 0.
            if (value >= 0 && value < numPrograms) setProgram(int32_t(value));
            return 0;
        case vst::effGetProgram:
            return getProgram();
        case vst::effSetProgramName:
            if (text) setProgramName(text);
            return 0;
        case vst::effGetProgramName:
            if (text) getProgramName(text);
            return 0;
        case vst::effGetParamLabel:
            // The index is passed on unchecked here and in the next two requests, so overrides
            // test its range themselves.
            if (text) getParameterLabel(index, text);
            return 0;
        case vst::effGetParamDisplay:
            if (text) getParameterDisplay(index, text);
            return 0;
        case vst::effGetParamName:
            if (text) getParameterName(index, text);
            return 0;
        case vst::effGetVu:
            // The answer is an integer: a level of 0.5 becomes 16383.5 and is cut to 16383.
            return intptr_t(getVu() * kVuScale);
        case vst::effSetSampleRate:
            setSampleRate(opt);
            return 0;
        case vst::effSetBlockSize:
            setBlockSize(int32_t(value));
            return 0;
        case vst::effMainsChanged:
            if (value == 0)
                suspend();
            else
                resume();
            return 0;
        case vst::effIdentify:
            return kIdentifyAnswer;
        case vst::effCanBeAutomated:
            // A later-interface request; hosts give a parameter that answers 0 no automation lane.
            return index >= 0 && index < numParams ? 1 : 0;
        default:
            // Editor requests (13 to 21) included: no editor is ever attached.
            return 0;
    }
}

void AudioEffect::open() {}
void AudioEffect::close() {}

// Relaxed order keeps the number itself whole but orders no other memory, so data belonging to a
// program needs its own synchronisation.
int32_t AudioEffect::getProgram() { return curProgram.load(std::memory_order_relaxed); }
void AudioEffect::setProgram(int32_t program) {
    curProgram.store(program, std::memory_order_relaxed);
}
void AudioEffect::setProgramName(const char*) {}
// An empty string is written so the host does not read whatever its buffer held before.
void AudioEffect::getProgramName(char* name) { *name = 0; }
void AudioEffect::getParameterLabel(int32_t, char* label) { *label = 0; }
void AudioEffect::getParameterDisplay(int32_t, char* text) { *text = 0; }
void AudioEffect::getParameterName(int32_t, char* text) { *text = 0; }
float AudioEffect::getVu() { return 0.0f; }

// ms2string divides by this rate, so zero has to be kept out before the call, as Vst2Effect does.
void AudioEffect::setSampleRate(float rate) { sampleRate.set(rate); }
void AudioEffect::setBlockSize(int32_t size) { blockSize = size; }
void AudioEffect::suspend() {}
void AudioEffect::resume() {}

// This and the following setters only change the record; nothing notifies the host, so they belong
// in construction, before it receives the record.
void AudioEffect::setUniqueID(int32_t id) { cEffect.uniqueID = id; }
void AudioEffect::setNumInputs(int32_t inputs) { cEffect.numInputs = inputs; }
void AudioEffect::setNumOutputs(int32_t outputs) { cEffect.numOutputs = outputs; }
void AudioEffect::hasVu(bool state) { setFlag(vst::kFlagHasVu, state); }
void AudioEffect::hasClip(bool state) { setFlag(vst::kFlagHasClip, state); }
void AudioEffect::canMono(bool state) { setFlag(vst::kFlagCanMono, state); }
void AudioEffect::canProcessReplacing(bool state) { setFlag(vst::kFlagCanReplacing, state); }
void AudioEffect::setRealtimeQualities(int32_t qualities) { cEffect.realQualities = qualities; }
void AudioEffect::setOfflineQualities(int32_t qualities) { cEffect.offQualities = qualities; }
void AudioEffect::setInitialDelay(int32_t delay) { cEffect.initialDelay = delay; }

float AudioEffect::getSampleRate() { return sampleRate.get(); }
int32_t AudioEffect::getBlockSize() { return blockSize; }

int32_t AudioEffect::getMasterVersion() {
    const intptr_t version = callHost(vst::audioMasterVersion, 0, 0, 0.0f);
    // Zero, which callHost also gives without a callback, is reported as version 1.
    return version == 0 ? 1 : int32_t(version);
}

int32_t AudioEffect::getCurrentUniqueId() {
    return int32_t(callHost(vst::audioMasterCurrentId, 0, 0, 0.0f));
}

void AudioEffect::masterIdle() { callHost(vst::audioMasterIdle, 0, 0, 0.0f); }

// The host answers 0 for a connected pin.
bool AudioEffect::isInputConnected(int32_t input) {
    return callHost(vst::audioMasterPinConnected, input, 0, 0.0f) == 0;
}

bool AudioEffect::isOutputConnected(int32_t output) {
    // The value 1 asks about an output pin, where isInputConnected passes 0.
    return callHost(vst::audioMasterPinConnected, output, 1, 0.0f) == 0;
}

// A ratio of 0.5 gives about -6.02; zero and below have no logarithm and take the fixed text.
void AudioEffect::dB2string(float value, char* text) {
    if (value <= 0.0f)
        TextBuilder(text, kShortTextSize).text("-oo");
    else
        TextBuilder(text, kShortTextSize).fixed(20.0 * std::log10(double(value)), 2);
}

// Treats samples as a period: 100 at a rate of 44100 gives 441. Zero is handled apart to avoid the
// division.
void AudioEffect::Hz2string(float samples, char* text) {
    if (samples == 0.0f)
        TextBuilder(text, kShortTextSize).text("0");
    else
        TextBuilder(text, kShortTextSize).fixed(double(sampleRate.get()) / double(samples), 2);
}

// 441 samples at a rate of 44100 give 10.
void AudioEffect::ms2string(float samples, char* text) {
    TextBuilder(text, kShortTextSize).fixed(double(samples) * 1000.0 / double(sampleRate.get()), 2);
}

void AudioEffect::float2string(float value, char* text) {
    TextBuilder(text, kShortTextSize).fixed(double(value), 2);
}

void AudioEffect::long2string(int32_t value, char* text) {
    TextBuilder(text, kShortTextSize).integer(value);
}

// Changes one bit and keeps the others: setting 4 and then 16 leaves 20.
void AudioEffect::setFlag(int32_t flag, bool state) {
    if (state)
        cEffect.flags |= flag;
    else
        cEffect.flags &= ~flag;
}

// The pointer argument is always null, so this suits only requests that need no buffer.
intptr_t AudioEffect::callHost(int32_t opcode, int32_t index, intptr_t value, float opt) {
    return audioMaster ? audioMaster(&cEffect, opcode, index, value, nullptr, opt) : 0;
}

}  // namespace ondrel
