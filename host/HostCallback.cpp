/*
 * Answers in two steps: requests with the same answer for any effect come first, so they work even
 * where no context is known, and the rest read or update the HostContext of the effect that asks.
 */
#include "HostCallback.h"

#include <cstring>

#include "HostContext.h"

namespace ondrel::host {
namespace {

// strncpy pads with zeros, so the full kMaxVendorText bytes are written however short the text is,
// and ptr must have room for them.
intptr_t copyText(void* ptr, const char* text) {
    if (!ptr) return 0;
    std::strncpy(static_cast<char*>(ptr), text, vst::kMaxVendorText - 1);
    static_cast<char*>(ptr)[vst::kMaxVendorText - 1] = '\0';
    return 1;
}

intptr_t canDo(const void* ptr) {
    if (!ptr) return 0;
    for (const char* capability : kHostCanDo) {
        if (std::strcmp(static_cast<const char*>(ptr), capability) == 0) return 1;
    }
    return -1;
}

}  // namespace

intptr_t hostCallback(vst::AEffect* effect, int32_t opcode, int32_t, intptr_t, void* ptr, float) {
    HostContext* context = contextOf(effect);
    switch (opcode) {
        case vst::audioMasterVersion:
            return kHostVersion;
        case vst::audioMasterGetCurrentProcessLevel:
            return vst::kProcessLevelOffline;
        case vst::audioMasterGetVendorString:
            return copyText(ptr, kHostVendor);
        case vst::audioMasterGetProductString:
            return copyText(ptr, kHostProduct);
        case vst::audioMasterGetVendorVersion:
            return kHostVendorVersion;
        case vst::audioMasterCanDo:
            return canDo(ptr);
        default:
            break;
    }
    if (!context) return 0;
    switch (opcode) {
        case vst::audioMasterGetSampleRate:
            return intptr_t(context->sampleRate);
        case vst::audioMasterGetBlockSize:
            return context->blockSize;
        case vst::audioMasterGetTime:
            // The address of the live record, whose contents HostedPlugin replaces for each block.
            return reinterpret_cast<intptr_t>(&context->time);
        case vst::audioMasterIOChanged:
            // While an effect is loading, a context can be found without a record to read from.
            if (!effect) return 0;
            context->latency.store(effect->initialDelay, std::memory_order_relaxed);
            return 1;
        case vst::audioMasterWantMidi:
            context->wantsMidi = true;
            return 1;
        default:
            return 0;
    }
}

}  // namespace ondrel::host
