/*
 * Loads a plug-in library, finds its entry point and drives instances through the record's
 * dispatcher. A PluginLibrary owns the library handle but not the instances it makes: the caller
 * passes each one to close, and does so before the library object is destroyed, since their code
 * lives in the mapped file.
 */
#include "PluginHost.h"

#include <dlfcn.h>

namespace ondrel::bench {
namespace {

// Host requests that plug-ins make while they are set up and run.
constexpr int32_t kHostGetTime = 7;
constexpr int32_t kHostGetSampleRate = 16;
constexpr int32_t kHostGetBlockSize = 17;
constexpr intptr_t kHostVersion = 2400;
// These answers are fixed. The arguments of instantiate reach the plug-in only through the
// dispatcher, after its construction.
constexpr float kHostSampleRate = 44100.0f;
constexpr int32_t kHostBlockSize = 512;
// Hosts hand text requests a buffer this large; plug-ins write much less.
constexpr size_t kTextSize = 256;

std::string textAnswer(vst::AEffect* effect, int32_t opcode, int32_t index) {
    // Zero-filled, so a plug-in that writes nothing yields an empty string.
    char text[kTextSize] = {};
    dispatch(effect, opcode, index, 0, text);
    return text;
}

}  // namespace

intptr_t hostCallback(vst::AEffect*, int32_t opcode, int32_t, intptr_t, void*, float) {
    switch (opcode) {
        case vst::audioMasterVersion:
            return kHostVersion;
        case kHostGetSampleRate:
            return intptr_t(kHostSampleRate);
        case kHostGetBlockSize:
            return kHostBlockSize;
        case kHostGetTime:  // no transport: the plug-in keeps its own tempo
        default:
            return 0;
    }
}

PluginLibrary::PluginLibrary(const std::string& path) {
    // RTLD_NOW makes an unresolved symbol fail here and not in the middle of a run; RTLD_LOCAL
    // keeps one plug-in's symbols from serving another library.
    handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) return;
    // The first name that resolves wins, so main is tried only when VSTPluginMain is absent. If
    // neither exists, entry stays null while the handle is still closed by the destructor.
    for (const char* name : {"VSTPluginMain", "main"}) {
        entry = reinterpret_cast<EntryPoint>(dlsym(handle, name));
        if (entry) break;
    }
}

PluginLibrary::~PluginLibrary() {
    if (handle) dlclose(handle);
}

vst::AEffect* PluginLibrary::create() const {
    if (!entry) return nullptr;
    vst::AEffect* effect = entry(hostCallback);
    // A record without the expected magic number is treated like a refusal.
    return effect && effect->magic == vst::kEffectMagic ? effect : nullptr;
}

vst::AEffect* PluginLibrary::instantiate(float sampleRate, int32_t blockSize) const {
    vst::AEffect* effect = create();
    if (!effect) return nullptr;
    dispatch(effect, vst::effOpen);
    // The rate travels in the float argument, the block size in the integer value. Both precede
    // effMainsChanged with 1, which resumes processing.
    dispatch(effect, vst::effSetSampleRate, 0, 0, nullptr, sampleRate);
    dispatch(effect, vst::effSetBlockSize, 0, blockSize);
    dispatch(effect, vst::effMainsChanged, 0, 1);
    return effect;
}

intptr_t dispatch(vst::AEffect* effect, int32_t opcode, int32_t index, intptr_t value, void* ptr,
                  float opt) {
    return effect->dispatcher(effect, opcode, index, value, ptr, opt);
}

void close(vst::AEffect* effect) {
    // Suspends before closing. The record must not be used after effClose.
    dispatch(effect, vst::effMainsChanged, 0, 0);
    dispatch(effect, vst::effClose);
}

std::string parameterName(vst::AEffect* effect, int32_t index) {
    return textAnswer(effect, vst::effGetParamName, index);
}

std::string parameterDisplay(vst::AEffect* effect, int32_t index) {
    return textAnswer(effect, vst::effGetParamDisplay, index);
}

}  // namespace ondrel::bench
