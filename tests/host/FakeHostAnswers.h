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
