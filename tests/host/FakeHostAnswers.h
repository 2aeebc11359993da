// What the ASKS_HOST stand-in plug-in heard from its host, read by the tests that load it.
#pragma once

#include <cstdint>

#include "VstAbi.h"

struct FakeHostAnswers {
    intptr_t sampleRateAtEntry;
    intptr_t blockSizeAtEntry;
    intptr_t sampleRateAtResume;
    intptr_t blockSizeAtResume;
    intptr_t processLevel;
    intptr_t vendorVersion;
    char vendor[64];
    char product[64];
    intptr_t canDoTimeInfo;
    intptr_t canDoIOChanges;
    intptr_t canDoSendEvents;
    intptr_t ioChanged;
    int blocks;
    ondrel::vst::TimeInfo firstTime;  // as read in the first block
    ondrel::vst::TimeInfo lastTime;   // as read in the latest block
    bool timeAlwaysThere;             // every block got a time record
};

// The latency the stand-in reports once it is switched on.
inline constexpr int32_t kFakeLatency = 64;
// SHRINKS_LATENCY reports the long latency at resume and the short one from its second block.
inline constexpr int32_t kFakeLongLatency = 2000;
inline constexpr int32_t kFakeShortLatency = 100;
// ROUTES has this many inputs and outputs.
inline constexpr int kFakeRoutes = 4;
// WHOLE_BLOCKS outputs this on every frame of a block shorter than its block size.
inline constexpr float kFakeShortBlockMark = 1.0f;
// DESCRIBED's parameters (two share a name, one has an equals sign in it) and its programs,
// which it names only when asked by index.
inline constexpr int kFakeParameters = 3;
inline constexpr const char* kFakeParameterNames[kFakeParameters] = {"Gain", "Mix=Dry", "Gain"};
inline constexpr int kFakePrograms = 3;
inline constexpr const char* kFakeProgramNames[kFakePrograms] = {"Warm", "Bright", "Dark"};
