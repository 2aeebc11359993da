// The factory presets in CLAP: a preset-discovery provider that lists them as the contents of
// the plug-in itself (location kind PLUGIN, each keyed by its preset key), and the preset-load
// call that loads one of them by that key.
#pragma once

#include <cstdint>
#include <cstring>
#include <new>

#include "ClapAbi.h"
#include "ClapPresetAbi.h"
#include "EffectDescription.h"
#include "PluginCore.h"

namespace ondrel::clap {

inline int32_t presetKeyed(const EffectDescription& effect, const char* key) {
    for (int32_t k = 0; key && k < effect.numPresets(); ++k)
        if (std::strcmp(effect.preset(k).key, key) == 0) return k;
    return -1;
}

template <class T>
const T* hostExtension(const Host* host, const char* id, const char* draftId = nullptr) {
    if (!host || !host->getExtension) return nullptr;
    const void* found = host->getExtension(host, id);
    if (!found && draftId) found = host->getExtension(host, draftId);
    return static_cast<const T*>(found);
}

// Main thread. The preset reaches the audio thread as one change; the host is told to read
// the new values (not as automation) and which preset is loaded.
inline bool loadFactoryPreset(PluginCore& core, const Host* host, uint32_t kind,
                              const char* location, const char* key) {
    const int32_t preset =
        kind == kPresetLocationPlugin && !location ? presetKeyed(core.description(), key) : -1;
    const HostPresetLoad* presetLoad =
        hostExtension<HostPresetLoad>(host, kPresetLoadId, kPresetLoadDraftId);
    if (preset < 0) {
        if (presetLoad && presetLoad->onError)
            presetLoad->onError(host, kind, location, key, 0, "no factory preset by this key");
        return false;
    }
    core.effect().loadPreset(preset);
    if (const HostParams* params = hostExtension<HostParams>(host, kParamsId);
        params && params->rescan)
        params->rescan(host, kParamRescanValues);
    if (presetLoad && presetLoad->loaded) presetLoad->loaded(host, kind, location, key);
    return true;
}

// One provider per file, under the plug-in's own id; it needs no file: the presets are data
// in the binary.
template <class Effect, const PluginDescriptor& Descriptor>
class FactoryPresetProvider {
  private:
    struct Provider {
        PresetDiscoveryProvider provider;
        const PresetDiscoveryIndexer* indexer;
    };

    static const PresetDiscoveryProviderDescriptor* descriptor() {
        static const PresetDiscoveryProviderDescriptor made{kVersion, Descriptor.id,
                                                            "Factory presets", "Ondrel"};
        return &made;
    }

    // The indexer may not be called from here, only from init.
    static const PresetDiscoveryProvider* create(const PresetDiscoveryFactory*,
                                                 const PresetDiscoveryIndexer* indexer,
                                                 const char* providerId) {
        if (!indexer || !providerId || std::strcmp(providerId, Descriptor.id) != 0) return nullptr;
        Provider* made = new (std::nothrow) Provider{};
        if (!made) return nullptr;
        made->indexer = indexer;
        made->provider.desc = descriptor();
        made->provider.providerData = made;
        made->provider.init = init;
        made->provider.destroy = [](const PresetDiscoveryProvider* p) {
            delete static_cast<Provider*>(p->providerData);
        };
        made->provider.getMetadata = metadata;
        made->provider.getExtension = [](const PresetDiscoveryProvider*, const char*) {
            return static_cast<const void*>(nullptr);
        };
        return &made->provider;
    }

    static bool init(const PresetDiscoveryProvider* p) {
        const PresetDiscoveryIndexer* indexer = static_cast<Provider*>(p->providerData)->indexer;
        const PresetDiscoveryLocation factory{kPresetIsFactoryContent, "Factory",
                                              kPresetLocationPlugin, nullptr};
        return indexer->declareLocation && indexer->declareLocation(indexer, &factory);
    }

    static bool metadata(const PresetDiscoveryProvider*, uint32_t kind, const char* location,
                         const PresetDiscoveryMetadataReceiver* receiver) {
        if (kind != kPresetLocationPlugin || location || !receiver || !receiver->beginPreset)
            return false;
        const EffectDescription& effect = Effect::kDescription;
        const UniversalPluginId plugin{"clap", Descriptor.id};
        for (int32_t k = 0; k < effect.numPresets(); ++k) {
            const PresetDescription& preset = effect.preset(k);
            if (!receiver->beginPreset(receiver, preset.name, preset.key)) break;
            if (receiver->addPluginId) receiver->addPluginId(receiver, &plugin);
            if (receiver->setFlags) receiver->setFlags(receiver, kPresetIsFactoryContent);
            if (receiver->setDescription) receiver->setDescription(receiver, preset.description);
        }
        return true;
    }

  public:
    static constexpr PresetDiscoveryFactory kFactory{
        [](const PresetDiscoveryFactory*) { return uint32_t(1); },
        [](const PresetDiscoveryFactory*, uint32_t index) {
            return index == 0 ? descriptor() : nullptr;
        },
        create};
};

}  // namespace ondrel::clap
