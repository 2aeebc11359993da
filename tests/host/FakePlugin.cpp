// A stand-in plug-in that is wrong, or right, in the one way chosen when it is built, so that
// each case a host must cope with can be tried. Its output is half its input.
#include <cstdint>

#include "VstAbi.h"

using namespace ondrel::vst;

namespace {

[[maybe_unused]] AEffect record;
intptr_t versionAnswer;
intptr_t unknownRequestAnswer;
constexpr int kLogSize = 64;
int32_t opcodeLog[kLogSize];
int opcodeCount;
intptr_t hostWordAtOpen;

[[maybe_unused]] constexpr int32_t kUnknownHostOpcode = 4242;

[[maybe_unused]] intptr_t dispatch(AEffect* effect, int32_t opcode, int32_t, intptr_t, void*,
                                   float) {
    if (opcodeCount < kLogSize) opcodeLog[opcodeCount++] = opcode;
    if (opcode == effOpen) hostWordAtOpen = effect->resvd1;
    return 0;
}

[[maybe_unused]] void processAdding(AEffect*, float** inputs, float** outputs, int32_t frames) {
    for (int32_t i = 0; i < frames; ++i) outputs[0][i] += 0.5f * inputs[0][i];
}

[[maybe_unused]] void processReplacing(AEffect*, float** inputs, float** outputs, int32_t frames) {
    for (int32_t i = 0; i < frames; ++i) outputs[0][i] = 0.5f * inputs[0][i];
}

// Parameter 0 reads back the host's version answer, parameter 1 its answer to an unknown request.
[[maybe_unused]] float getParameter(AEffect*, int32_t index) {
    return float(index == 0 ? versionAnswer : unknownRequestAnswer);
}

[[maybe_unused]] void setParameter(AEffect*, int32_t, float) {}

}  // namespace

extern "C" {

// The dispatcher opcodes received so far, for a test that keeps the library loaded.
__attribute__((visibility("default"))) int fakeOpcodeCount() { return opcodeCount; }
__attribute__((visibility("default"))) const int32_t* fakeOpcodes() { return opcodeLog; }
// What the record's resvd1 held when the host opened the effect.
__attribute__((visibility("default"))) intptr_t fakeHostWordAtOpen() { return hostWordAtOpen; }

#ifndef FAKE_PLUGIN_NO_ENTRY
__attribute__((visibility("default"))) AEffect* VSTPluginMain(HostCallback host) {
    versionAnswer = host(nullptr, audioMasterVersion, 0, 0, nullptr, 0.0f);
    unknownRequestAnswer = host(nullptr, kUnknownHostOpcode, 0, 0, nullptr, 0.0f);
#ifdef FAKE_PLUGIN_NULL_ANSWER
    return nullptr;
#endif
    record = AEffect{};
    opcodeCount = 0;
    hostWordAtOpen = 0;
#ifdef FAKE_PLUGIN_BAD_MAGIC
    record.magic = fourCharCode("Bad!");
#else
    record.magic = kEffectMagic;
#endif
    record.dispatcher = dispatch;
    record.setParameter = setParameter;
    record.getParameter = getParameter;
    record.numParams = 2;
    record.numInputs = 1;
    record.numOutputs = 1;
#ifdef FAKE_PLUGIN_REPLACING_ONLY
    record.flags = kFlagCanReplacing;
    record.processReplacing = processReplacing;
#else
    record.process = processAdding;
#endif
    return &record;
}
#endif
}
