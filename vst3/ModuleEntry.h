// The module's exported functions, written once for every effect class: the factory, and the
// calls hosts make when they load and unload the module (ModuleEntry/ModuleExit on Linux,
// InitDll/ExitDll on Windows), which have nothing to set up.
#pragma once

#include "Vst3Factory.h"

#ifdef _WIN32
#define ONDREL_VST3_EXPORT extern "C" __declspec(dllexport)
#define ONDREL_VST3_MODULE_CALLS                       \
    ONDREL_VST3_EXPORT bool InitDll() { return true; } \
    ONDREL_VST3_EXPORT bool ExitDll() { return true; }
#else
#define ONDREL_VST3_EXPORT extern "C" __attribute__((visibility("default")))
#define ONDREL_VST3_MODULE_CALLS                                \
    ONDREL_VST3_EXPORT bool ModuleEntry(void*) { return true; } \
    ONDREL_VST3_EXPORT bool ModuleExit() { return true; }
#endif

// Declares the module of the effect class Effect, shown to hosts as name.
#define ONDREL_VST3_ENTRY(Effect, name)                                                            \
    namespace {                                                                                    \
    constexpr char kVst3Name[] = name;                                                             \
    ::ondrel::vst3::Vst3Factory<Effect, kVst3Name> vst3Factory;                                    \
    }                                                                                              \
    ONDREL_VST3_EXPORT ::ondrel::vst3::IPluginFactory* GetPluginFactory() { return &vst3Factory; } \
    ONDREL_VST3_MODULE_CALLS
