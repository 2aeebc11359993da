// The one symbol a CLAP file exports: the entry record, whose factories make the file's one
// effect and list its presets, written once for every effect class.
#pragma once

#include <cstring>

#include "ClapAbi.h"
#include "ClapEffect.h"

namespace ondrel::clap {

template <class Binding, const PluginDescriptor& Descriptor>
struct Factory {
    static uint32_t count(const PluginFactory*) { return 1; }
    static const PluginDescriptor* descriptor(const PluginFactory*, uint32_t index) {
        return index == 0 ? &Descriptor : nullptr;
    }
    static const Plugin* create(const PluginFactory*, const Host* host, const char* id) {
        if (!id || std::strcmp(id, Descriptor.id) != 0) return nullptr;
        return Binding::create(host);
    }
    static constexpr PluginFactory kFactory{count, descriptor, create};

    // Thread-safe: the factories are constants, so init and deinit have nothing to do.
    static const void* get(const char* id) {
        if (!id) return nullptr;
        if (std::strcmp(id, kPluginFactoryId) == 0) return &kFactory;
        if (isPresetDiscoveryFactoryId(id)) return Binding::presetDiscovery();
        return nullptr;
    }
    static constexpr PluginEntry kEntry{kVersion, [](const char*) { return true; }, [] {}, get};
};

}  // namespace ondrel::clap

// A namespace-scope const object has internal linkage in C++: the extern makes clap_entry the
// exported data object hosts look up.
#ifdef _WIN32
#define ONDREL_CLAP_EXPORT __declspec(dllexport)
#else
#define ONDREL_CLAP_EXPORT __attribute__((visibility("default")))
#endif
#define ONDREL_CLAP_ENTRY(Effect, descriptor)                                   \
    extern "C" {                                                                \
    ONDREL_CLAP_EXPORT extern const ::ondrel::clap::PluginEntry clap_entry;     \
    const ::ondrel::clap::PluginEntry clap_entry =                              \
        ::ondrel::clap::Factory<::ondrel::clap::ClapEffect<Effect, descriptor>, \
                                descriptor>::kEntry;                            \
    }
