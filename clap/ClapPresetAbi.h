// The part of CLAP's binary interface that finds and loads presets: the preset-load extension
// on both sides, the host's request to rescan parameter values, and the preset-discovery
// factory with the records a provider and an indexing host exchange.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "ClapAbi.h"

namespace ondrel::clap {

// Each under its stable id and under the last draft's, which some hosts still ask for.
inline constexpr char kPresetLoadId[] = "clap.preset-load/2";
// The draft mark stands before the slash here but after it in the factory's draft id, so neither
// can be derived from the other by pattern.
inline constexpr char kPresetLoadDraftId[] = "clap.preset-load.draft/2";
inline constexpr char kPresetDiscoveryFactoryId[] = "clap.preset-discovery-factory/2";
inline constexpr char kPresetDiscoveryFactoryDraftId[] = "clap.preset-discovery-factory/draft-2";

// Both spellings select the same function table. The id must not be null, because strcmp reads it.
inline bool isPresetLoadId(const char* id) {
    return std::strcmp(id, kPresetLoadId) == 0 || std::strcmp(id, kPresetLoadDraftId) == 0;
}
inline bool isPresetDiscoveryFactoryId(const char* id) {
    return std::strcmp(id, kPresetDiscoveryFactoryId) == 0 ||
           std::strcmp(id, kPresetDiscoveryFactoryDraftId) == 0;
}

// The kind decides how the location string is read: for kPresetLocationPlugin it is null and the
// load key alone names the preset. loadFactoryPreset refuses every other combination.
enum PresetLocationKind : uint32_t { kPresetLocationFile = 0, kPresetLocationPlugin = 1 };
enum PresetFlags : uint32_t { kPresetIsFactoryContent = 1u << 0 };

// The plug-in's side, called by the host. The key is the one the provider gave to beginPreset, so
// both sides must take it from the same preset table.
struct PluginPresetLoad {
    bool (*fromLocation)(const Plugin* plugin, uint32_t locationKind, const char* location,
                         const char* loadKey);
};

// The host's side. Kind, location and key go back as they came in, so that the host can match the
// answer to its request; osError is 0 when no system call failed.
struct HostPresetLoad {
    void (*onError)(const Host* host, uint32_t locationKind, const char* location,
                    const char* loadKey, int32_t osError, const char* message);
    void (*loaded)(const Host* host, uint32_t locationKind, const char* location,
                   const char* loadKey);
};

// The same plug-in may exist in several formats, so the id counts only together with its abi,
// "clap" here.
struct UniversalPluginId {
    const char* abi;
    const char* id;
};

// For presets kept in files. The factory provider declares no file type, since its presets are
// data in the binary.
struct PresetDiscoveryFiletype {
    const char* name;
    const char* description;
    const char* fileExtension;
};

// Each 32-bit member is followed by four bytes of padding: flags at 0, name at 8, kind at 16,
// location at 24, 32 bytes in all.
struct PresetDiscoveryLocation {
    uint32_t flags;
    const char* name;
    uint32_t kind;
    const char* location;
};

// Left incomplete: only a pointer to it appears in the indexer's table, and nothing here reads
// one.
struct PresetDiscoverySoundpack;

// The order of calls carries the meaning: beginPreset opens a preset, and the calls after it
// describe that one until the next beginPreset.
struct PresetDiscoveryMetadataReceiver {
    void* receiverData;
    void (*onError)(const PresetDiscoveryMetadataReceiver* receiver, int32_t osError,
                    const char* message);
    // False means the host wants no more presets, and the provider's loop stops there.
    bool (*beginPreset)(const PresetDiscoveryMetadataReceiver* receiver, const char* name,
                        const char* loadKey);
    void (*addPluginId)(const PresetDiscoveryMetadataReceiver* receiver,
                        const UniversalPluginId* pluginId);
    void (*setSoundpackId)(const PresetDiscoveryMetadataReceiver* receiver, const char* id);
    void (*setFlags)(const PresetDiscoveryMetadataReceiver* receiver, uint32_t flags);
    void (*addCreator)(const PresetDiscoveryMetadataReceiver* receiver, const char* creator);
    void (*setDescription)(const PresetDiscoveryMetadataReceiver* receiver,
                           const char* description);
    void (*setTimestamps)(const PresetDiscoveryMetadataReceiver* receiver, uint64_t creation,
                          uint64_t modification);
    void (*addFeature)(const PresetDiscoveryMetadataReceiver* receiver, const char* feature);
    void (*addExtraInfo)(const PresetDiscoveryMetadataReceiver* receiver, const char* key,
                         const char* value);
};

// Filled in by the host and borrowed by the provider, which keeps the pointer from create on but
// makes its first call through it in init.
struct PresetDiscoveryIndexer {
    Version version;
    const char* name;
    const char* vendor;
    const char* url;
    const char* indexerVersion;
    void* indexerData;
    bool (*declareFiletype)(const PresetDiscoveryIndexer* indexer,
                            const PresetDiscoveryFiletype* filetype);
    // init passes a record from its own stack frame, so the pointer holds only for the duration of
    // the call.
    bool (*declareLocation)(const PresetDiscoveryIndexer* indexer,
                            const PresetDiscoveryLocation* location);
    bool (*declareSoundpack)(const PresetDiscoveryIndexer* indexer,
                             const PresetDiscoverySoundpack* soundpack);
    const void* (*getExtension)(const PresetDiscoveryIndexer* indexer, const char* id);
};

struct PresetDiscoveryProviderDescriptor {
    Version version;
    const char* id;
    const char* name;
    const char* vendor;
};

// The host holds a pointer to this record alone; whatever else a provider needs hangs on
// providerData.
struct PresetDiscoveryProvider {
    const PresetDiscoveryProviderDescriptor* desc;
    // create stores the address of the whole allocation here, and destroy deletes through it, so
    // it must not change in between.
    void* providerData;
    bool (*init)(const PresetDiscoveryProvider* provider);
    void (*destroy)(const PresetDiscoveryProvider* provider);
    bool (*getMetadata)(const PresetDiscoveryProvider* provider, uint32_t locationKind,
                        const char* location, const PresetDiscoveryMetadataReceiver* receiver);
    const void* (*getExtension)(const PresetDiscoveryProvider* provider, const char* id);
};

// Indexes run from 0 to count - 1. With one provider, index 0 gives its descriptor and index 1
// gives null.
struct PresetDiscoveryFactory {
    uint32_t (*count)(const PresetDiscoveryFactory* factory);
    const PresetDiscoveryProviderDescriptor* (*getDescriptor)(const PresetDiscoveryFactory* factory,
                                                              uint32_t index);
    // Null when the indexer or id is missing, the id is unknown or memory runs out. Otherwise the
    // host owns the result and ends it with destroy.
    const PresetDiscoveryProvider* (*create)(const PresetDiscoveryFactory* factory,
                                             const PresetDiscoveryIndexer* indexer,
                                             const char* providerId);
};

// These sizes assume 8-byte pointers, so a 32-bit build stops here. Swapping two pointers leaves a
// size unchanged; only the offsets checked below can reveal that, so member order needs care.
static_assert(sizeof(PluginPresetLoad) == 8 && sizeof(HostPresetLoad) == 16);
static_assert(sizeof(PresetDiscoveryFactory) == 24);
static_assert(sizeof(PresetDiscoveryProviderDescriptor) == 40 &&
              offsetof(PresetDiscoveryProviderDescriptor, id) == 16);
static_assert(sizeof(PresetDiscoveryProvider) == 48 &&
              offsetof(PresetDiscoveryProvider, getExtension) == 40);
// The version fills 16 bytes with its padding, four strings follow up to 48, then the data pointer
// and four functions: 48 + 5 * 8 = 88.
static_assert(sizeof(PresetDiscoveryIndexer) == 88 &&
              offsetof(PresetDiscoveryIndexer, indexerData) == 48 &&
              offsetof(PresetDiscoveryIndexer, getExtension) == 80);
// Eleven pointers of 8 bytes; setDescription is the eighth, hence 7 * 8 = 56.
static_assert(sizeof(PresetDiscoveryMetadataReceiver) == 88 &&
              offsetof(PresetDiscoveryMetadataReceiver, beginPreset) == 16 &&
              offsetof(PresetDiscoveryMetadataReceiver, setDescription) == 56 &&
              offsetof(PresetDiscoveryMetadataReceiver, addExtraInfo) == 80);
static_assert(sizeof(PresetDiscoveryFiletype) == 24 && sizeof(PresetDiscoveryLocation) == 32 &&
              offsetof(PresetDiscoveryLocation, kind) == 16);
static_assert(sizeof(UniversalPluginId) == 16 && sizeof(HostParams) == 24);

}  // namespace ondrel::clap
