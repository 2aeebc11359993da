// The requests a plug-in sends to this host, and the answers it gets.
#pragma once

#include <cstdint>

#include "VstAbi.h"

namespace ondrel::host {

// The interface version today's hosts announce; a plug-in reads 0 as a host too old for it.
inline constexpr intptr_t kHostVersion = 2400;

// Answers the version request and 0 ("not supported") to every other request. Keeps no state,
// so any thread of any plug-in may call it.
intptr_t hostCallback(vst::AEffect* effect, int32_t opcode, int32_t index, intptr_t value,
                      void* ptr, float opt);

}  // namespace ondrel::host
