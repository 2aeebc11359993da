// The entry point a host calls once per effect instance, written once for every effect class.
#pragma once

#include <new>

#include "AudioEffect.h"

namespace ondrel {

// Answers the record of a new Effect, or null when the host is too old or memory ran short.
// The effect belongs to the host from then on and deletes itself on the close request.
template <class Effect>
AEffect* createEffect(audioMasterCallback audioMaster) {
    if (!audioMaster) return nullptr;
    if (audioMaster(nullptr, vst::audioMasterVersion, 0, 0, nullptr, 0.0f) == 0) return nullptr;
    Effect* effect = new (std::nothrow) Effect(audioMaster);
    if (!effect) return nullptr;
    if (!effect->isComplete()) {
        delete effect;
        return nullptr;
    }
    return effect->getAeffect();
}

}  // namespace ondrel

// Declares the exported entry point. C++ reserves the name `main`, so the function carries
// another name in the source and `main` as its symbol, the name hosts look up.
#ifdef _WIN32
// Windows hosts look up `VSTPluginMain` first; the DLL exports the one function under both names.
#define ONDREL_PLUGIN_ENTRY(Effect, functionName)                     \
    extern "C" __declspec(dllexport)::ondrel::AEffect* VSTPluginMain( \
        ::ondrel::audioMasterCallback audioMaster) {                  \
        return ::ondrel::createEffect<Effect>(audioMaster);           \
    }                                                                 \
    extern "C" __declspec(dllexport)::ondrel::AEffect* functionName(  \
        ::ondrel::audioMasterCallback audioMaster) __asm__("main")    \
        __attribute__((alias("VSTPluginMain")));
#else
#define ONDREL_PLUGIN_ENTRY(Effect, functionName)                                           \
    extern "C" __attribute__((visibility("default"))) ::ondrel::AEffect* functionName(      \
        ::ondrel::audioMasterCallback audioMaster) __asm__("main");                         \
    extern "C" ::ondrel::AEffect* functionName(::ondrel::audioMasterCallback audioMaster) { \
        return ::ondrel::createEffect<Effect>(audioMaster);                                 \
    }
#endif
