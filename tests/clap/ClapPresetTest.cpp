// The factory presets through each CLAP file as hosts reach them: a preset-discovery host of
// ours indexes the file's provider, a host loads each preset by the key it reported through
// preset-load, and the plug-in then holds, reports and renders the preset's values.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "ClapEffects.h"
#include "ClapGrid.h"
#include "ClapHostSide.h"
#include "ClapPresetAbi.h"
#include "SharedLibrary.h"
#include "Signals.h"
#include "StateRecord.h"
#include "TapeDelay.h"
#include "TapeDelayCI.h"

namespace ondrel::testing {
namespace {

// Tells the two effects apart by their output count alone: two outputs give the TapeDelay
// description, any other count the TapeDelayCI one. A further effect with two outputs would
// silently be checked against TapeDelay's presets.
const EffectDescription& descriptionOf(const ClapEffect& effect) {
    return effect.numOutputs == 2 ? kTapeDelayDescription : kTapeDelayCIDescription;
}

// One preset as the provider reported it. The texts are copied into strings, since the record is
// read after discover has destroyed the provider that handed them over.
struct Found {
    std::string name, key, description;
    std::vector<std::string> pluginIds;
    uint32_t flags = 0;
};

// What an indexing host records: the locations declared in init, the presets of get_metadata.
struct Index {
    std::vector<clap::PresetDiscoveryLocation> locations;
    std::vector<std::string> errors;
    std::vector<Found> presets;

    // The callbacks are lambdas without captures, so that they convert to plain C function
    // pointers, and they find their Index through indexerData. The returned struct holds the
    // address of this Index, which therefore has to stay where it is for as long as a provider may
    // call back.
    clap::PresetDiscoveryIndexer indexer() {
        clap::PresetDiscoveryIndexer made{};
        made.version = clap::kVersion;
        made.name = "test indexer";
        made.indexerData = this;
        made.declareFiletype = [](const clap::PresetDiscoveryIndexer*,
                                  const clap::PresetDiscoveryFiletype*) { return true; };
        made.declareLocation = [](const clap::PresetDiscoveryIndexer* i,
                                  const clap::PresetDiscoveryLocation* location) {
            static_cast<Index*>(i->indexerData)->locations.push_back(*location);
            return true;
        };
        made.declareSoundpack = [](const clap::PresetDiscoveryIndexer*,
                                   const clap::PresetDiscoverySoundpack*) { return true; };
        // The cast gives the lambda the return type const void*, which a bare nullptr would not,
        // and the null tells the provider that this indexer offers no extensions.
        made.getExtension = [](const clap::PresetDiscoveryIndexer*, const char*) {
            return static_cast<const void*>(nullptr);
        };
        return made;
    }

    clap::PresetDiscoveryMetadataReceiver receiver() {
        clap::PresetDiscoveryMetadataReceiver made{};
        made.receiverData = this;
        made.onError = [](const clap::PresetDiscoveryMetadataReceiver* r, int32_t,
                          const char* message) { of(r).errors.push_back(message); };
        // Opens a new record, which the later callbacks fill through presets.back(), so the
        // provider has to begin a preset before it adds ids, flags or a description. A null name
        // or key is kept as an empty text, and returning true asks the provider to go on.
        made.beginPreset = [](const clap::PresetDiscoveryMetadataReceiver* r, const char* name,
                              const char* key) {
            of(r).presets.push_back({name ? name : "", key ? key : "", "", {}, 0});
            return true;
        };
        made.addPluginId = [](const clap::PresetDiscoveryMetadataReceiver* r,
                              const clap::UniversalPluginId* id) {
            // Joins the ABI and the id with a colon, so an id of the ABI "clap" is recorded as
            // "clap:" followed by the plug-in's id, the form the discovery test compares with.
            of(r).presets.back().pluginIds.push_back(std::string(id->abi) + ":" + id->id);
        };
        made.setSoundpackId = [](const clap::PresetDiscoveryMetadataReceiver*, const char*) {};
        made.setFlags = [](const clap::PresetDiscoveryMetadataReceiver* r, uint32_t flags) {
            of(r).presets.back().flags = flags;
        };
        made.addCreator = [](const clap::PresetDiscoveryMetadataReceiver*, const char*) {};
        made.setDescription = [](const clap::PresetDiscoveryMetadataReceiver* r, const char* text) {
            of(r).presets.back().description = text;
        };
        made.setTimestamps = [](const clap::PresetDiscoveryMetadataReceiver*, uint64_t, uint64_t) {
        };
        made.addFeature = [](const clap::PresetDiscoveryMetadataReceiver*, const char*) {};
        made.addExtraInfo = [](const clap::PresetDiscoveryMetadataReceiver*, const char*,
                               const char*) {};
        return made;
    }

    // Works only for receivers made by receiver(), which stores the Index in receiverData.
    static Index& of(const clap::PresetDiscoveryMetadataReceiver* r) {
        return *static_cast<Index*>(r->receiverData);
    }
};

// What a loading host records: rescans asked for, presets reported loaded or failed.
struct LoadingHost {
    std::vector<uint32_t> rescans;
    std::vector<std::string> loaded, failed;
    clap::Host host = clap::quietHost("test host");

    // hostData points back at this object, so a LoadingHost must not be copied or moved: the
    // copy's callbacks would still record into the first one.
    LoadingHost() {
        host.hostData = this;
        // The return type is spelled out because the branches return pointers to different types.
        // An id other than these two gets null, the CLAP way of saying that the host lacks the
        // extension.
        host.getExtension = [](const clap::Host*, const char* id) -> const void* {
            if (std::strcmp(id, clap::kParamsId) == 0) return &kParams;
            if (std::strcmp(id, clap::kPresetLoadId) == 0) return &kPresetLoad;
            return nullptr;
        };
    }
    static LoadingHost& of(const clap::Host* h) { return *static_cast<LoadingHost*>(h->hostData); }
    // Both tables are static and shared by every LoadingHost, so the pointers given to a plug-in
    // stay valid. The instance is found again from the clap::Host passed to each call.
    static const clap::HostParams kParams;
    static const clap::HostPresetLoad kPresetLoad;
};

// The members are filled by position. Only the first callback, the rescan, is recorded; the other
// two accept the call and do nothing.
const clap::HostParams LoadingHost::kParams{
    [](const clap::Host* h, uint32_t flags) { of(h).rescans.push_back(flags); },
    [](const clap::Host*, uint32_t, uint32_t) {}, [](const clap::Host*) {}};
// The first callback takes failures and the second successes. Only the key is kept, with null
// stored as an empty text, so the tests can compare it with the key that discovery reported.
const clap::HostPresetLoad LoadingHost::kPresetLoad{
    [](const clap::Host* h, uint32_t, const char*, const char* key, int32_t, const char*) {
        of(h).failed.push_back(key ? key : "");
    },
    [](const clap::Host* h, uint32_t, const char*, const char* key) {
        of(h).loaded.push_back(key ? key : "");
    }};

class ClapPresets : public ::testing::TestWithParam<const ClapEffect*> {
  protected:
    void SetUp() override {
        // The entry has to be initialised before any factory is asked for, which is why it happens
        // here and not in the tests. When the symbol is missing, the && keeps init from being
        // called through null, and the failed assertion keeps the test body from running.
        entry = static_cast<const clap::PluginEntry*>(library.symbol("clap_entry"));
        ASSERT_TRUE(entry && entry->init(GetParam()->clap));
    }
    void TearDown() override {
        // TearDown also runs after a failed SetUp, when entry may still be null.
        if (entry) entry->deinit();
    }

    // Discovery as an indexing host runs it: the factory, its one provider, init, then the
    // PLUGIN location's metadata.
    Index discover(const char* factoryId) const {
        // Returns a value, so the fatal ASSERT macros cannot be used here. Each pointer is checked
        // with EXPECT and then tested by hand, and an Index without presets goes back to the
        // caller when one is null.
        Index index;
        const auto* factory =
            static_cast<const clap::PresetDiscoveryFactory*>(entry->getFactory(factoryId));
        EXPECT_TRUE(factory);
        if (!factory) return index;
        EXPECT_EQ(factory->count(factory), 1u);
        const clap::PresetDiscoveryProviderDescriptor* desc = factory->getDescriptor(factory, 0);
        EXPECT_TRUE(desc && std::strcmp(desc->id, GetParam()->id) == 0);
        // One past the only descriptor has to give null, and so does creating a provider under an
        // id the factory does not list.
        EXPECT_EQ(factory->getDescriptor(factory, 1), nullptr);
        const clap::PresetDiscoveryIndexer indexer = index.indexer();
        EXPECT_EQ(factory->create(factory, &indexer, "other.id"), nullptr);
        const clap::PresetDiscoveryProvider* provider =
            factory->create(factory, &indexer, desc->id);
        EXPECT_TRUE(provider);
        if (!provider) return index;
        // The provider declares its locations during init, so this call has to come before the
        // metadata is asked for.
        EXPECT_TRUE(provider->init(provider));
        const clap::PresetDiscoveryMetadataReceiver receiver = index.receiver();
        // A file location is refused by the return value alone: the same receiver is used for the
        // valid call below, and the discovery test expects neither errors nor extra presets in the
        // Index.
        EXPECT_FALSE(provider->getMetadata(provider, clap::kPresetLocationFile, "/", &receiver));
        EXPECT_TRUE(
            provider->getMetadata(provider, clap::kPresetLocationPlugin, nullptr, &receiver));
        // Destroyed while indexer, receiver and index are still in scope, because the provider was
        // given pointers to them.
        provider->destroy(provider);
        return index;
    }

    // Declared before entry, which points into the loaded library. The library is closed only when
    // the fixture is destroyed, after TearDown has called deinit.
    host::SharedLibrary library{GetParam()->clap};
    const clap::PluginEntry* entry = nullptr;
    const EffectDescription& description = descriptionOf(*GetParam());
};

// Runs the whole discovery once under each of the two factory ids, with a fresh Index each time,
// so hosts that know only the draft id must get the same list.
TEST_P(ClapPresets, DiscoveryListsEveryPresetInThePluginItself) {
    for (const char* factoryId :
         {clap::kPresetDiscoveryFactoryId, clap::kPresetDiscoveryFactoryDraftId}) {
        SCOPED_TRACE(factoryId);
        const Index index = discover(factoryId);
        // Fatal, because the lines below read element 0. The same holds for the preset count,
        // which guards the indexing in the loop.
        ASSERT_EQ(index.locations.size(), 1u);
        EXPECT_EQ(index.locations[0].kind, uint32_t(clap::kPresetLocationPlugin));
        EXPECT_EQ(index.locations[0].location, nullptr);
        EXPECT_STREQ(index.locations[0].name, "Factory");
        EXPECT_EQ(index.locations[0].flags, uint32_t(clap::kPresetIsFactoryContent));
        EXPECT_TRUE(index.errors.empty());
        ASSERT_EQ(int32_t(index.presets.size()), description.numPresets());
        for (int32_t k = 0; k < description.numPresets(); ++k) {
            const Found& found = index.presets[std::size_t(k)];
            EXPECT_EQ(found.name, description.preset(k).name);
            EXPECT_EQ(found.key, description.preset(k).key);
            EXPECT_EQ(found.description, description.preset(k).description);
            // Comparing whole vectors also fails when a preset names a second plug-in id or the
            // same one twice.
            EXPECT_EQ(found.pluginIds,
                      std::vector<std::string>{std::string("clap:") + GetParam()->id});
            EXPECT_EQ(found.flags, uint32_t(clap::kPresetIsFactoryContent));
        }
    }
}

// Each preset by the key discovery gave: the host hears of it, the values and the saved state
// are the preset's, and the state renders as the VST 2 build set to the preset's values.
TEST_P(ClapPresets, PresetLoadLoadsEachDiscoveredPreset) {
    const Index index = discover(clap::kPresetDiscoveryFactoryId);
    const auto* factory =
        static_cast<const clap::PluginFactory*>(entry->getFactory(clap::kPluginFactoryId));
    LoadingHost host;
    // The plug-in keeps a pointer to host.host, so host is declared first and the plug-in is
    // destroyed at the end of the test, before host goes out of scope.
    const clap::Plugin* plugin = factory->createPlugin(factory, &host.host, GetParam()->id);
    ASSERT_TRUE(plugin && plugin->init(plugin));
    const auto* presetLoad = static_cast<const clap::PluginPresetLoad*>(
        plugin->getExtension(plugin, clap::kPresetLoadId));
    ASSERT_TRUE(presetLoad);
    // The draft id must lead to the very same table, so the loads below stand for both ids.
    EXPECT_EQ(plugin->getExtension(plugin, clap::kPresetLoadDraftId), presetLoad);
    const auto* params =
        static_cast<const clap::PluginParams*>(plugin->getExtension(plugin, clap::kParamsId));
    const auto* state =
        static_cast<const clap::PluginState*>(plugin->getExtension(plugin, clap::kStateId));

    // An impulse, noise up to frame 6000 and then 24000 silent frames, in which only what the
    // effect still feeds out is left to compare.
    std::vector<float> input = noise(6000);
    input[0] = 1.0f;
    input.resize(30000, 0.0f);
    for (std::size_t k = 0; k < index.presets.size(); ++k) {
        const Found& found = index.presets[k];
        SCOPED_TRACE(found.name);
        ASSERT_TRUE(presetLoad->fromLocation(plugin, clap::kPresetLocationPlugin, nullptr,
                                             found.key.c_str()));
        // The last entry is read right after the load, so the plug-in has to report it before
        // fromLocation returns. The rescan is compared for equality, so further flags beside the
        // values flag would fail too.
        EXPECT_EQ(host.loaded.back(), found.key);
        EXPECT_EQ(host.rescans.back(), clap::kParamRescanValues);
        for (int32_t i = 0; i < description.numParameters; ++i) {
            double value = -1.0;
            ASSERT_TRUE(params->getValue(plugin, description.parameters[i].id, &value));
            // The description holds preset values on the VST scale while CLAP hosts read plain
            // ones, so the expected value is converted first.
            EXPECT_EQ(value, clap::plainValue(description.parameters[i],
                                              description.presetValue(int32_t(k), i)))
                << i;
        }
        std::vector<uint8_t> bytes;
        // The stream appends to bytes, so a state written in several pieces is collected in order,
        // and returning the full size tells the plug-in that nothing is left to write again.
        clap::OutputStream out{&bytes,
                               [](const clap::OutputStream* s, const void* data, uint64_t size) {
                                   auto* to = static_cast<std::vector<uint8_t>*>(s->ctx);
                                   to->insert(to->end(), static_cast<const uint8_t*>(data),
                                              static_cast<const uint8_t*>(data) + size);
                                   return int64_t(size);
                               }};
        ASSERT_TRUE(state->save(plugin, &out));
        EffectState saved;
        // The saved values are compared unconverted and exactly: a preset value that changed on
        // its way through the plain scale and back would fail here.
        ASSERT_TRUE(readState(bytes.data(), bytes.size(), description, saved));
        for (int32_t i = 0; i < description.numParameters; ++i)
            EXPECT_EQ(saved.values[std::size_t(i)], description.presetValue(int32_t(k), i)) << i;

        // The state goes into a newly loaded CLAP build before it is resumed, so the render
        // depends on the saved bytes and not on what the instance above still holds.
        auto clapBuild = loadClap(*GetParam());
        ASSERT_TRUE(clapBuild->loadState(bytes));
        clapBuild->resume();
        auto vst = loadVst(*GetParam());
        // Stops at the VST 2 count, since the description may hold parameters that the VST 2 build
        // does not have.
        for (int32_t i = 0; i < description.numVst2Parameters; ++i)
            vst->setParameter(i, description.presetValue(int32_t(k), i));
        vst->resume();
        EXPECT_EQ(render(*clapBuild, input, {512}), render(*vst, input, {512}));
    }
    // An unknown key has to fail and be reported to the host. The list holding exactly this one
    // key also shows that none of the loads in the loop reported a failure.
    EXPECT_FALSE(presetLoad->fromLocation(plugin, clap::kPresetLocationPlugin, nullptr, "none"));
    EXPECT_EQ(host.failed, std::vector<std::string>{"none"});
    // The key is a valid one, so it is the location kind that must make the load fail.
    EXPECT_FALSE(presetLoad->fromLocation(plugin, clap::kPresetLocationFile, "/tmp/x",
                                          description.preset(0).key));
    // Done before the fixture's TearDown calls deinit on the entry.
    plugin->destroy(plugin);
}

INSTANTIATE_TEST_SUITE_P(Effects, ClapPresets, ::testing::ValuesIn(clapEffects()),
                         [](const auto& info) { return std::string(info.param->name); });

}  // namespace
}  // namespace ondrel::testing
