// The requests a plug-in sends to this host, and the answers it gets.
#pragma once

#include <cstdint>

#include "VstAbi.h"

namespace ondrel::host {

// The interface version today's hosts announce; a plug-in reads 0 as a host too old for it.
inline constexpr intptr_t kHostVersion = 2400;
inline constexpr const char* kHostVendor = "Ondrel";
inline constexpr const char* kHostProduct = "ondrel-render";
inline constexpr intptr_t kHostVendorVersion = 1000;  // 1.0.0

// What this host does of what a plug-in may ask it with canDo: it reports the time and reads
// a changed latency. It sends no events, no start and stop of processing, no window sizes.
inline constexpr const char* kHostCanDo[] = {"sendVstTimeInfo", "acceptIOChanges"};

// Answers from the context of the effect that asks (HostContext): sample rate, block size, the
// time record, an offline process level, names and version, canDo (1 yes, -1 no), IOChanged by
// reading the new initialDelay, WantMidi by noting it. 0 ("not supported") to everything else.
// Any thread; on the audio path it neither allocates nor locks.
intptr_t hostCallback(vst::AEffect* effect, int32_t opcode, int32_t index, intptr_t value,
                      void* ptr, float opt);

}  // namespace ondrel::host
