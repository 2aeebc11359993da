// A stand-in plug-in that is wrong, or right, in the one way chosen when it is built, so that
// each case a host must cope with can be tried. Its output is half its input; ASKS_HOST instead
// delays its first input by its latency and asks the host everything a real plug-in asks, and
// ROUTES passes each of its four inputs to the output of the same number. DESCRIBED names its
// parameters and programs (see kFakeParameterNames).
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "FakeHostAnswers.h"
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
HostCallback hostOf;
FakeHostAnswers answers;
[[maybe_unused]] float delayLine[kFakeLatency];
[[maybe_unused]] intptr_t tailSizeAnswer;
[[maybe_unused]] int delayPosition;

[[maybe_unused]] intptr_t ask(AEffect* effect, int32_t opcode, intptr_t value = 0,
                              void* ptr = nullptr) {
    return hostOf(effect, opcode, 0, value, ptr, 0.0f);
}

[[maybe_unused]] int32_t blockSizeSet;
[[maybe_unused]] bool processed;
[[maybe_unused]] volatile int64_t deepest = int64_t(1) << 40;

// Recurses until the stack runs out; the volatile bound keeps the compiler from seeing that.
[[maybe_unused]] int64_t overflowStack(int64_t depth) {
    volatile char frame[256];
    frame[0] = char(depth);
    return depth < deepest ? overflowStack(depth + 1) + frame[0] : 0;
}

// Busy in its block for up to 20 s, for a test that signals it from outside; the file "busy" in
// the current folder says it has begun.
[[maybe_unused]] void spin() {
    close(open("busy", O_WRONLY | O_CREAT, 0644));
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::chrono::steady_clock::now() < until) {
    }
}

// What a plug-in crashing or interrupted in the middle of a block does.
[[maybe_unused]] void misbehave() {
#if defined(FAKE_PLUGIN_SENDS_SIGINT)
    std::raise(SIGINT);
#elif defined(FAKE_PLUGIN_SENDS_SIGTERM)
    std::raise(SIGTERM);
#elif defined(FAKE_PLUGIN_SENDS_SIGHUP)
    std::raise(SIGHUP);
#elif defined(FAKE_PLUGIN_SENDS_SIGQUIT)
    std::raise(SIGQUIT);
#elif defined(FAKE_PLUGIN_SPINS)
    spin();
#elif defined(FAKE_PLUGIN_OVERFLOWS_STACK)
    overflowStack(0);
#elif defined(FAKE_PLUGIN_CRASHES)
    *static_cast<volatile int*>(nullptr) = 1;
#elif defined(FAKE_PLUGIN_ABORTS)
    std::abort();
#elif defined(FAKE_PLUGIN_CRASHES_ON_THREAD)
    std::thread([] { *static_cast<volatile int*>(nullptr) = 1; }).join();
#elif defined(FAKE_PLUGIN_OVERFLOWS_STACK_ON_THREAD)
    std::thread([] { overflowStack(0); }).join();
#elif defined(FAKE_PLUGIN_EXITS)
    std::exit(0);
#elif defined(FAKE_PLUGIN_EXITS_FAILING)
    std::exit(3);  // the status the render tests look for
#endif
}

[[maybe_unused]] float parameterValues[kFakeParameters];
[[maybe_unused]] intptr_t currentProgram;

// DESCRIBED: its names, its values as two decimals, and programs named only by index.
[[maybe_unused]] intptr_t describe(int32_t opcode, int32_t index, intptr_t value, void* ptr) {
    char* text = static_cast<char*>(ptr);
    const bool validParameter = index >= 0 && index < kFakeParameters;
    const bool validProgram = index >= 0 && index < kFakePrograms;
    switch (opcode) {
        case effGetParamName:
            if (validParameter) std::strcpy(text, kFakeParameterNames[index]);
            return 0;
        case effGetParamDisplay:
            if (validParameter) std::snprintf(text, 16, "%.2f", parameterValues[index]);
            return 0;
        case effSetProgram:
            currentProgram = value;
            return 0;
        case effGetProgram:
            return currentProgram;
        case effGetProgramName:
            std::strcpy(text, "---");
            return 0;
        case effGetProgramNameIndexed:
            if (!validProgram) return 0;
            std::strcpy(text, kFakeProgramNames[index]);
            return 1;
        default:
            return 0;
    }
}

[[maybe_unused]] intptr_t dispatch(AEffect* effect, int32_t opcode, int32_t index, intptr_t value,
                                   void* ptr, float) {
    if (opcodeCount < kLogSize) opcodeLog[opcodeCount++] = opcode;
#ifdef FAKE_PLUGIN_DESCRIBED
    return describe(opcode, index, value, ptr);
#else
    (void)index, (void)ptr;
#endif
    if (opcode == effOpen) hostWordAtOpen = effect->resvd1;
#ifdef FAKE_PLUGIN_CRASHES_IN_TEARDOWN
    // As a plug-in that frees its buffers twice when switched off.
    if (opcode == effMainsChanged && value == 0 && processed) {
        *static_cast<volatile int*>(nullptr) = 1;
    }
#endif
#ifdef FAKE_PLUGIN_ASKS_HOST
    if (opcode == effMainsChanged && value == 1) {
        answers.sampleRateAtResume = ask(effect, audioMasterGetSampleRate);
        answers.blockSizeAtResume = ask(effect, audioMasterGetBlockSize);
        ask(effect, audioMasterWantMidi, 1);
        effect->initialDelay = kFakeLatency;
        answers.ioChanged = ask(effect, audioMasterIOChanged);
    }
    if (opcode == effGetTailSize) return tailSizeAnswer;
#elif defined(FAKE_PLUGIN_SHRINKS_LATENCY)
    // Announces a long latency when switched on and a short one after its first block.
    if (opcode == effMainsChanged && value == 1) {
        effect->initialDelay = kFakeLongLatency;
        answers.blocks = 0;
    }
#elif defined(FAKE_PLUGIN_WHOLE_BLOCKS)
    if (opcode == effSetBlockSize) blockSizeSet = int32_t(value);
#else
    (void)value;
#endif
    return 0;
}

[[maybe_unused]] void processAdding(AEffect* effect, float** inputs, float** outputs,
                                    int32_t frames) {
#ifdef FAKE_PLUGIN_ASKS_HOST
    const auto* time = reinterpret_cast<const TimeInfo*>(
        ask(effect, audioMasterGetTime, kPpqPosValid | kTempoValid | kBarsValid | kTimeSigValid));
    answers.timeAlwaysThere = (answers.blocks == 0 || answers.timeAlwaysThere) && time;
    if (time && answers.blocks == 0) answers.firstTime = *time;
    if (time) answers.lastTime = *time;
    ++answers.blocks;
    for (int32_t i = 0; i < frames; ++i) {
        outputs[0][i] += delayLine[delayPosition];
        delayLine[delayPosition] = inputs[0][i];
        delayPosition = (delayPosition + 1) % kFakeLatency;
    }
    return;
#endif
#ifdef FAKE_PLUGIN_ROUTES
    for (int c = 0; c < kFakeRoutes; ++c) {
        for (int32_t i = 0; i < frames; ++i) outputs[c][i] += inputs[c][i];
    }
    return;
#endif
#ifdef FAKE_PLUGIN_SHRINKS_LATENCY
    if (++answers.blocks == 2) effect->initialDelay = kFakeShortLatency;
#endif
#ifdef FAKE_PLUGIN_WHOLE_BLOCKS
    // Like some plug-ins, wrong on a block shorter than the one it was set up for.
    if (frames != blockSizeSet) {
        for (int32_t i = 0; i < frames; ++i) outputs[0][i] += kFakeShortBlockMark;
        return;
    }
#endif
    (void)effect;
    processed = true;
    misbehave();
    for (int32_t i = 0; i < frames; ++i) outputs[0][i] += 0.5f * inputs[0][i];
}

[[maybe_unused]] void processReplacing(AEffect*, float** inputs, float** outputs, int32_t frames) {
    for (int32_t i = 0; i < frames; ++i) outputs[0][i] = 0.5f * inputs[0][i];
}

// Parameter 0 reads back the host's version answer, parameter 1 its answer to an unknown request.
[[maybe_unused]] float getParameter(AEffect*, int32_t index) {
#ifdef FAKE_PLUGIN_DESCRIBED
    return parameterValues[index];
#endif
    return float(index == 0 ? versionAnswer : unknownRequestAnswer);
}

// ASKS_HOST: parameter 0 sets the latency to 1000 times the value and tells the host;
// parameter 1 the tail size it answers to a million times the value.
[[maybe_unused]] void setParameter(AEffect* effect, int32_t index, float value) {
#ifdef FAKE_PLUGIN_ASKS_HOST
    if (index == 0) {
        effect->initialDelay = int32_t(value * 1000.0f);
        ask(effect, audioMasterIOChanged);
    }
    if (index == 1) tailSizeAnswer = intptr_t(double(value) * 1e6);
#elif defined(FAKE_PLUGIN_DESCRIBED)
    (void)effect;
    parameterValues[index] = value;
#else
    (void)effect, (void)index, (void)value;
#endif
}

}  // namespace

extern "C" {

// The dispatcher opcodes received so far, for a test that keeps the library loaded.
__attribute__((visibility("default"))) int fakeOpcodeCount() { return opcodeCount; }
__attribute__((visibility("default"))) const int32_t* fakeOpcodes() { return opcodeLog; }
// What the record's resvd1 held when the host opened the effect.
__attribute__((visibility("default"))) intptr_t fakeHostWordAtOpen() { return hostWordAtOpen; }
// The record the entry point answers.
__attribute__((visibility("default"))) const AEffect* fakeRecord() { return &record; }
// What ASKS_HOST heard from its host.
__attribute__((visibility("default"))) const FakeHostAnswers* fakeHostAnswers() { return &answers; }

#ifndef FAKE_PLUGIN_NO_ENTRY
__attribute__((visibility("default"))) AEffect* VSTPluginMain(HostCallback host) {
    hostOf = host;
    versionAnswer = host(nullptr, audioMasterVersion, 0, 0, nullptr, 0.0f);
    unknownRequestAnswer = host(nullptr, kUnknownHostOpcode, 0, 0, nullptr, 0.0f);
#ifdef FAKE_PLUGIN_ASKS_HOST
    answers = FakeHostAnswers{};
    answers.sampleRateAtEntry = host(nullptr, audioMasterGetSampleRate, 0, 0, nullptr, 0.0f);
    answers.blockSizeAtEntry = host(nullptr, audioMasterGetBlockSize, 0, 0, nullptr, 0.0f);
    answers.processLevel = host(nullptr, audioMasterGetCurrentProcessLevel, 0, 0, nullptr, 0.0f);
    answers.vendorVersion = host(nullptr, audioMasterGetVendorVersion, 0, 0, nullptr, 0.0f);
    host(nullptr, audioMasterGetVendorString, 0, 0, answers.vendor, 0.0f);
    host(nullptr, audioMasterGetProductString, 0, 0, answers.product, 0.0f);
    char timeInfo[] = "sendVstTimeInfo", ioChanges[] = "acceptIOChanges",
         sendEvents[] = "sendVstEvents";
    answers.canDoTimeInfo = host(nullptr, audioMasterCanDo, 0, 0, timeInfo, 0.0f);
    answers.canDoIOChanges = host(nullptr, audioMasterCanDo, 0, 0, ioChanges, 0.0f);
    answers.canDoSendEvents = host(nullptr, audioMasterCanDo, 0, 0, sendEvents, 0.0f);
    std::memset(delayLine, 0, sizeof delayLine);
    tailSizeAnswer = 0;
    delayPosition = 0;
#endif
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
#ifdef FAKE_PLUGIN_DESCRIBED
    record.numParams = kFakeParameters;
    record.numPrograms = kFakePrograms;
    std::memset(parameterValues, 0, sizeof parameterValues);
    currentProgram = 0;
#else
    record.numParams = 2;
#endif
#if defined(FAKE_PLUGIN_ASKS_HOST)
    record.numInputs = 2;  // the first is heard, the second is a side chain it ignores
    record.numOutputs = 1;
#elif defined(FAKE_PLUGIN_ROUTES)
    record.numInputs = kFakeRoutes;
    record.numOutputs = kFakeRoutes;
#else
    record.numInputs = 1;
    record.numOutputs = 1;
#endif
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
