// Recognises the project's own effects among the plug-ins the renderer loads.
#pragma once

#include <cstdint>

#include "VstAbi.h"

namespace ondrel::render {

// The longest delay either effect can be set to, at any sample rate: its ring holds one more.
inline constexpr int64_t kOwnLongestDelayFrames = 88199;

inline bool isOwnEffect(const vst::AEffect& record) {
    return record.uniqueID == vst::fourCharCode("QZR4") ||
           record.uniqueID == vst::fourCharCode("QZR5");
}

}  // namespace ondrel::render
