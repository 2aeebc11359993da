// What a CLAP host reads before it runs anything: the entry, the factory's one descriptor, the
// audio ports and the latency, read straight from the files through the binary records; and the
// tail the host asks for.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "ClapAbi.h"
#include "ClapEffects.h"
#include "SharedLibrary.h"

namespace ondrel::testing {
namespace {

using namespace ondrel::clap;

// One effect and what its descriptor and output port must say; the effect is named by the function
// that returns it.
struct DescriptorCase {
    const ClapEffect& (*effect)();
    const char* description;  // a word the description must hold
    // Compared as a whole list, so the order counts too.
    std::vector<std::string> features;
    const char* outputType;
};

// GoogleTest finds this by argument type and shows the effect's name in place of the record's raw
// bytes.
void PrintTo(const DescriptorCase& c, std::ostream* os) { *os << c.effect().name; }

// The file opened and its entry initialised, as hosts do first; deinitialised at the end.
class OpenFile {
  public:
    // Leaves ready false when the entry is null or its init fails. The tests assert ready before
    // they use the entry.
    explicit OpenFile(const char* path) : library(path) {
        entry = static_cast<const PluginEntry*>(library.symbol("clap_entry"));
        if (entry && entry->init(path)) ready = true;
    }
    ~OpenFile() {
        // Pairs deinit with a successful init only. The body of a destructor runs before the
        // members are destroyed, so library still exists during this call.
        if (ready) entry->deinit();
    }
    // Needs a non-null entry whose init succeeded, which ready confirms.
    const PluginFactory* factory() const {
        return static_cast<const PluginFactory*>(entry->getFactory(kPluginFactoryId));
    }

    host::SharedLibrary library;
    const PluginEntry* entry = nullptr;
    bool ready = false;
};

class ClapDescriptor : public ::testing::TestWithParam<DescriptorCase> {};

// Reads the entry, factory and descriptor without creating a plug-in, and checks that unknown
// factory ids, indices and plug-in ids are answered with null.
TEST_P(ClapDescriptor, NamesTheEffect) {
    const ClapEffect& effect = GetParam().effect();
    OpenFile file(effect.clap);
    ASSERT_TRUE(file.ready);
    EXPECT_EQ(file.entry->version.major, 1u);
    EXPECT_EQ(file.entry->getFactory("clap.no-such-factory"), nullptr);
    const PluginFactory* factory = file.factory();
    ASSERT_NE(factory, nullptr);
    ASSERT_EQ(factory->getPluginCount(factory), 1u);
    // With a count of 1, index 1 is the first one out of range.
    EXPECT_EQ(factory->getPluginDescriptor(factory, 1), nullptr);
    const PluginDescriptor& d = *factory->getPluginDescriptor(factory, 0);
    EXPECT_EQ(d.version.major, 1u);
    EXPECT_STREQ(d.id, effect.id);
    EXPECT_STREQ(d.name, effect.name);
    EXPECT_STREQ(d.vendor, "Ondrel");
    EXPECT_STREQ(d.pluginVersion, "1.0.0");
    EXPECT_NE(std::strstr(d.description, GetParam().description), nullptr) << d.description;
    std::vector<std::string> features;
    // The list has no length of its own and ends at a null pointer.
    for (const char* const* f = d.features; *f; ++f) features.push_back(*f);
    EXPECT_EQ(features, GetParam().features);
    // The host is null here, so the unknown id must be turned down without calling on the host.
    EXPECT_EQ(factory->createPlugin(factory, nullptr, "ondrel.no-such-effect"), nullptr);
}

// Takes one plug-in through its life in the order CLAP sets: create, init, query extensions,
// activate, deactivate, destroy.
TEST_P(ClapDescriptor, HasOneMonoInputAndOneOutputPortOfItsOwn) {
    const ClapEffect& effect = GetParam().effect();
    OpenFile file(effect.clap);
    ASSERT_TRUE(file.ready);
    const PluginFactory* factory = file.factory();
    // The four callbacks at the end are null, so the plug-in cannot call back into this host
    // during the test.
    Host host{kVersion, nullptr, "test", "", "", "1", nullptr, nullptr, nullptr, nullptr};
    const Plugin* plugin = factory->createPlugin(factory, &host, effect.id);
    ASSERT_NE(plugin, nullptr);
    ASSERT_TRUE(plugin->init(plugin));
    const auto* ports =
        static_cast<const PluginAudioPorts*>(plugin->getExtension(plugin, kAudioPortsId));
    ASSERT_NE(ports, nullptr);
    for (bool isInput : {true, false}) {
        SCOPED_TRACE(isInput ? "input" : "output");
        ASSERT_EQ(ports->count(plugin, isInput), 1u);
        AudioPortInfo info{};
        ASSERT_TRUE(ports->get(plugin, 0, isInput, &info));
        // Masked, so that further flags on the port would not fail the test.
        EXPECT_EQ(info.flags & kAudioPortIsMain, kAudioPortIsMain);
        EXPECT_EQ(info.channelCount, isInput ? 1u : uint32_t(effect.numOutputs));
        EXPECT_STREQ(info.portType, isInput ? kPortMono : GetParam().outputType);
        // An invalid id says that the port is not offered for in-place processing with a port on
        // the other side.
        EXPECT_EQ(info.inPlacePair, kInvalidId);
        EXPECT_FALSE(ports->get(plugin, 1, isInput, &info));
    }
    const auto* latency =
        static_cast<const PluginLatency*>(plugin->getExtension(plugin, kLatencyId));
    ASSERT_NE(latency, nullptr);
    // Latency is asked for while the plug-in is active, here at 44100 Hz for blocks of 1 to 1024
    // frames; it must be deactivated again before destroy.
    ASSERT_TRUE(plugin->activate(plugin, 44100.0, 1, 1024));
    EXPECT_EQ(latency->get(plugin), 0u);
    plugin->deactivate(plugin);
    EXPECT_EQ(plugin->getExtension(plugin, "clap.note-ports"), nullptr);
    plugin->destroy(plugin);
}

// The tail is the effect's own answer at the current settings and rate (the plug-in learns the
// rate when activated); a feedback of 1 never ends.
TEST_P(ClapDescriptor, TailFollowsTheSettings) {
    const ClapEffect& effect = GetParam().effect();
    auto plugin = loadClap(effect);
    plugin->resume();
    auto reference = effect.makeEffect();
    ASSERT_EQ(plugin->tailFrames(), reference->tailFrames());
    const int64_t atDefaults = *plugin->tailFrames();
    plugin->setPlainValue(3, 32.0);  // both effects' parameter 3 is a Delay count, 1..32
    // Steps count from 0 and the plain values from 1, so step 31 is the count of 32 set on the
    // plug-in above.
    reference->setParameter(3, effect.parameter(3).stepValue(31));
    render(*plugin, std::vector<float>(64), {64});  // delivers the change
    EXPECT_EQ(plugin->tailFrames(), reference->tailFrames());
    EXPECT_GT(*plugin->tailFrames(), atDefaults);
    for (int32_t i = 0; i < effect.numParams; ++i) {
        // Matches symbols that begin with the word, which covers an effect with more than one
        // feedback parameter.
        if (std::string(effect.parameter(i).symbol).find("feedback") == 0) {
            plugin->setPlainValue(i, 1.0);
        }
    }
    render(*plugin, std::vector<float>(64), {64});
    // An endless tail has no frame count, so the optional is empty.
    EXPECT_EQ(plugin->tailFrames(), std::nullopt);
}

// A host that gives no longest block (max_frames 0) still gets every block processed, the same
// as with a longest block given; an output that stays at zero is marked constant.
TEST_P(ClapDescriptor, ProcessesBlocksWhenActivatedWithoutALongestBlock) {
    const ClapEffect& effect = GetParam().effect();
    OpenFile file(effect.clap);
    ASSERT_TRUE(file.ready);
    const PluginFactory* factory = file.factory();
    Host host{kVersion, nullptr, "test", "", "", "1", nullptr, nullptr, nullptr, nullptr};
    constexpr uint32_t kFrames = 3000;
    std::vector<float> input(kFrames);
    input[0] = 1.0f;
    std::vector<std::vector<float>> renders;
    std::vector<uint64_t> masks;
    for (uint32_t maxFrames : {0u, kFrames}) {
        const Plugin* plugin = factory->createPlugin(factory, &host, effect.id);
        ASSERT_NE(plugin, nullptr);
        ASSERT_TRUE(plugin->init(plugin));
        ASSERT_TRUE(plugin->activate(plugin, 44100.0, 1, maxFrames));
        std::vector<float> left(kFrames, 9.0f), right(kFrames, 9.0f);
        float* in[] = {input.data()};
        float* out[] = {left.data(), right.data()};
        AudioBuffer inBuffer{in, nullptr, 1, 0, 0};
        AudioBuffer outBuffer{out, nullptr, uint32_t(effect.numOutputs), 0, ~uint64_t(0)};
        Process process{};
        process.framesCount = kFrames;
        process.audioInputs = &inBuffer;
        process.audioOutputs = &outBuffer;
        process.audioInputsCount = 1;
        process.audioOutputsCount = 1;
        ASSERT_EQ(plugin->process(plugin, &process), kProcessContinue);
        renders.push_back(left);
        masks.push_back(outBuffer.constantMask);
        // The next block, before the first echo, is silence on every output.
        input[0] = 0.0f;
        ASSERT_EQ(plugin->process(plugin, &process), kProcessContinue);
        masks.push_back(outBuffer.constantMask);
        input[0] = 1.0f;
        plugin->deactivate(plugin);
        plugin->destroy(plugin);
    }
    EXPECT_EQ(renders[0], renders[1]);
    const uint64_t all = (uint64_t(1) << effect.numOutputs) - 1;
    EXPECT_EQ(masks, (std::vector<uint64_t>{masks[0], all, masks[0], all}));
}

INSTANTIATE_TEST_SUITE_P(
    Effects, ClapDescriptor,
    ::testing::Values(
        DescriptorCase{ondrelClap, "stereo", {"audio-effect", "delay", "stereo"}, kPortStereo},
        DescriptorCase{liteClap, "mono", {"audio-effect", "delay", "mono"}, kPortMono}),
    [](const auto& info) { return std::string(info.param.effect().name); });

}  // namespace
}  // namespace ondrel::testing
