// Host Tempo in every format that has it, both effects: with the option on, the delays follow
// the tempo the host gives, as Tempo and Fine set to it (clamped to what they show) would, in
// the VST 2 build; without a tempo from the host, or with the option off, Tempo and Fine hold;
// a tempo that changes at a block boundary moves the delays there as a Tempo change would.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "ClapAbi.h"
#include "ClapHostSide.h"
#include "ClapGrid.h"
#include "EffectsUnderTest.h"
#include "Lv2Instance.h"
#include "MusicalTime.h"
#include "Plugin.h"
#include "PortValue.h"
#include "SharedLibrary.h"
#include "Signals.h"
#include "TapeDelay.h"
#include "TapeDelayCI.h"
#include "Vst3Grid.h"
#include "Vst3Plugin.h"

namespace ondrel::testing {
namespace {

constexpr float kRate = 8000.0f;
constexpr int32_t kBlock = 256;
constexpr int32_t kBlocks = 64;
constexpr double kNoTempo = 0.0;

using Channels = std::vector<std::vector<float>>;

struct Effect {
    const char* name;
    const EffectDescription& description;
    const char* vst2;
    const char* vst3;
    const char* clap;
    int32_t tempo, fine, hostTempo;
    int32_t lv2Index;  // in EffectsUnderTest()
};

const Effect kEffects[] = {
    {"Ondrel", TapeDelay::kDescription, ONDREL_PLUGIN, ONDREL_VST3_PLUGIN, ONDREL_CLAP,
     TapeDelay::kTempo, TapeDelay::kFine, TapeDelay::kHostTempo, 0},
    {"OndrelLite", TapeDelayCI::kDescription, ONDREL_LITE_PLUGIN, ONDREL_LITE_VST3_PLUGIN,
     ONDREL_LITE_CLAP, TapeDelayCI::kTempo, TapeDelayCI::kFine, TapeDelayCI::kHostTempo, 1},
};

// One build of an effect, driven block by block with the tempo its format's host hands over.
class Driver {
  public:
    virtual ~Driver() = default;
    // Before the first block: a parameter (storage index) at the effect's value.
    virtual void set(int32_t index, float value) = 0;
    // bpm 0: the host gives no tempo.
    virtual void block(float* in, float* const* out, double bpm) = 0;
};

class Vst3Driver final : public Driver {
  public:
    explicit Vst3Driver(const Effect& e) : e(e), plugin(host::Vst3Plugin::load(e.vst3)) {
        plugin->setSampleRate(kRate);
        plugin->setBlockSize(kBlock);
        plugin->resume();
    }
    void set(int32_t index, float value) override {
        plugin->setParameter(index, float(vst3::hostValue(e.description.parameters[index], value)));
        plugin->process(nullptr, nullptr, 0);
    }
    void block(float* in, float* const* out, double bpm) override {
        float* ins[] = {in};
        vst3::AudioBusBuffers inBus{1, 0, {ins}};
        vst3::AudioBusBuffers outBus{e.description.numOutputs, 0, {const_cast<float**>(out)}};
        vst3::ProcessContext context{};
        context.sampleRate = kRate;
        if (bpm > 0.0) {
            context.state = vst3::ProcessContext::kTempoValid;
            context.tempo = bpm;
        }
        vst3::ProcessData data{};
        data.symbolicSampleSize = vst3::kSample32;
        data.numSamples = kBlock;
        data.numInputs = 1;
        data.numOutputs = 1;
        data.inputs = &inBus;
        data.outputs = &outBus;
        data.processContext = &context;
        plugin->processor().process(data);
    }

  private:
    const Effect& e;
    std::unique_ptr<host::Vst3Plugin> plugin;
};

// A CLAP host of the fewest calls: changes as events of the first block, the tempo in each
// block's transport.
class ClapDriver final : public Driver {
  public:
    explicit ClapDriver(const Effect& e) : e(e), library(e.clap) {
        entry = static_cast<const clap::PluginEntry*>(library.symbol("clap_entry"));
        entry->init(e.clap);
        const auto* factory =
            static_cast<const clap::PluginFactory*>(entry->getFactory(clap::kPluginFactoryId));
        plugin =
            factory->createPlugin(factory, &host, factory->getPluginDescriptor(factory, 0)->id);
        plugin->init(plugin);
        plugin->activate(plugin, kRate, 1, kBlock);
        plugin->startProcessing(plugin);
    }
    ~ClapDriver() override {
        plugin->stopProcessing(plugin);
        plugin->deactivate(plugin);
        plugin->destroy(plugin);
        entry->deinit();
    }
    void set(int32_t index, float value) override {
        clap::EventParamValue event{};
        event.header = {sizeof event, 0, clap::kCoreEventSpace, clap::kEventParamValue, 0};
        event.paramId = e.description.parameters[index].id;
        event.value = clap::plainValue(e.description.parameters[index], value);
        pending.push_back(event);
    }
    void block(float* in, float* const* out, double bpm) override {
        float* ins[] = {in};
        const clap::AudioBuffer inBuffer{ins, nullptr, 1, 0, 0};
        clap::AudioBuffer outBuffer{const_cast<float**>(out), nullptr,
                                    uint32_t(e.description.numOutputs), 0, 0};
        clap::EventTransport transport{};
        transport.header = {sizeof transport, 0, clap::kCoreEventSpace, clap::kEventTransport, 0};
        transport.flags = clap::kTransportHasTempo;
        transport.tempo = bpm;
        const clap::InputEvents events{
            this, [](const clap::InputEvents* list) { return uint32_t(self(list).pending.size()); },
            [](const clap::InputEvents* list, uint32_t i) -> const clap::EventHeader* {
                return &self(list).pending[i].header;
            }};
        clap::Process process{};
        process.framesCount = kBlock;
        process.transport = bpm > 0.0 ? &transport : nullptr;
        process.audioInputs = &inBuffer;
        process.audioOutputs = &outBuffer;
        process.audioInputsCount = 1;
        process.audioOutputsCount = 1;
        process.inEvents = &events;
        plugin->process(plugin, &process);
        pending.clear();
    }

  private:
    static ClapDriver& self(const clap::InputEvents* list) {
        return *static_cast<ClapDriver*>(list->ctx);
    }
    const Effect& e;
    host::SharedLibrary library;
    const clap::PluginEntry* entry = nullptr;
    const clap::Plugin* plugin = nullptr;
    clap::Host host = clap::quietHost("test");
    std::vector<clap::EventParamValue> pending;
};

// An LV2 host that sends a position whenever the tempo changes, none while it holds.
class Lv2Driver final : public Driver {
  public:
    explicit Lv2Driver(const Effect& e)
        : e(e),
          under(effectsUnderTest()[std::size_t(e.lv2Index)]),
          instance(under.binary, under.bundle(), under.uri, kRate, 1, under.numOutputs,
                   e.description.numParameters) {
        for (int32_t i = 0; i < e.description.numParameters; ++i)
            instance.control(i) = float(lv2::portValue(e.description.parameters[i],
                                                       e.description.parameters[i].defaultValue));
        instance.activate();
    }
    void set(int32_t index, float value) override {
        instance.control(index) = float(lv2::portValue(e.description.parameters[index], value));
    }
    void block(float* in, float* const* out, double bpm) override {
        if (bpm != sent) instance.sendTempo(bpm);
        sent = bpm;
        float* ins[] = {in};
        instance.run(ins, out, kBlock);
    }

  private:
    const Effect& e;
    const EffectUnderTest& under;
    Lv2Instance instance;
    double sent = 0.0;
};

// The VST 2 build, with Tempo and Fine set to a tempo as the renderer's --tempo sets them.
class Vst2Driver final : public Driver {
  public:
    explicit Vst2Driver(const Effect& e) : e(e) {
        host::HostSettings settings;
        settings.sampleRate = kRate;
        settings.blockSize = kBlock;
        plugin = host::loadPlugin(e.vst2, settings);
        plugin->setSampleRate(kRate);
        plugin->setBlockSize(kBlock);
        plugin->resume();
    }
    void set(int32_t index, float value) override {
        if (index < e.description.numVst2Parameters) plugin->setParameter(index, value);
    }
    void setTempo(double bpm) {
        const musical::TempoSetting setting = musical::tempoSetting(bpm);
        const ParameterDescription& tempo = e.description.parameters[e.tempo];
        plugin->setParameter(e.tempo, tempo.stepValue(setting.whole - tempo.firstStep));
        plugin->setParameter(e.fine, setting.fine);
    }
    void block(float* in, float* const* out, double) override {
        float* ins[] = {in};
        plugin->process(ins, const_cast<float**>(out), kBlock);
    }

  private:
    const Effect& e;
    std::unique_ptr<host::Plugin> plugin;
};

// The tempo the host gives each block.
using TempoOfBlock = double (*)(int32_t block);

Channels render(Driver& driver, int32_t outputs, const std::vector<float>& input,
                const std::vector<double>& tempi) {
    Channels out(std::size_t(outputs), std::vector<float>(input.size()));
    for (int32_t b = 0; b < kBlocks; ++b) {
        float* o[] = {out[0].data() + b * kBlock,
                      out[std::size_t(outputs - 1)].data() + b * kBlock};
        driver.block(const_cast<float*>(input.data()) + b * kBlock, o, tempi[std::size_t(b)]);
    }
    return out;
}

struct TempoCase {
    const char* what;
    bool hostTempoOn;
    // The host's tempo for the first half of the blocks and for the second; 0: none.
    double first, second;
    // What Tempo and Fine are set to, and what the VST 2 build plays in each half.
    double ownTempo;
    double heardFirst, heardSecond;
    bool inLv2 = true;
};

const TempoCase kCases[] = {
    {"60 bpm", true, 60.0, 60.0, 120.0, 60.0, 60.0},
    {"97.5 bpm", true, 97.5, 97.5, 120.0, 97.5, 97.5},
    {"120 bpm", true, 120.0, 120.0, 97.0, 120.0, 120.0},
    {"250.5 bpm", true, 250.5, 250.5, 120.0, 250.5, 250.5},
    {"20 bpm clamps to 30", true, 20.0, 20.0, 120.0, 30.0, 30.0},
    {"400 bpm clamps to 251", true, 400.0, 400.0, 120.0, 251.0, 251.0},
    {"no tempo from the host", true, kNoTempo, kNoTempo, 97.5, 97.5, 97.5},
    {"off ignores the host", false, 140.0, 140.0, 97.5, 97.5, 97.5},
    {"a change at a block boundary", true, 90.0, 140.0, 120.0, 90.0, 140.0},
    // 90.009 bpm would make the beat a sample shorter: 5332 samples instead of 5333.
    {"a move under 0.01 bpm holds", true, 90.0, 90.009, 120.0, 90.0, 90.0},
    {"a move of 0.01 bpm follows", true, 90.0, 90.01, 120.0, 90.0, 90.01},
    // An LV2 host sends a position when the transport changes: its last tempo holds.
    {"the host stops giving one", true, 90.0, kNoTempo, 110.0, 90.0, 110.0, false},
};

struct Format {
    const char* name;
    std::unique_ptr<Driver> (*make)(const Effect&);
};

const Format kFormats[] = {
    {"VST3",
     [](const Effect& e) -> std::unique_ptr<Driver> { return std::make_unique<Vst3Driver>(e); }},
    {"CLAP",
     [](const Effect& e) -> std::unique_ptr<Driver> { return std::make_unique<ClapDriver>(e); }},
    {"LV2",
     [](const Effect& e) -> std::unique_ptr<Driver> { return std::make_unique<Lv2Driver>(e); }},
};

TEST(HostTempo, FollowsTheHostAsTempoAndFineWouldInEveryFormat) {
    std::vector<float> input = noise(std::size_t(kBlock * kBlocks));
    input[0] = 1.0f;
    for (const Effect& e : kEffects) {
        for (const TempoCase& c : kCases) {
            std::vector<double> tempi(kBlocks, c.first);
            std::fill(tempi.begin() + kBlocks / 2, tempi.end(), c.second);
            const int32_t outputs = e.description.numOutputs;

            // A line of one beat, whose length in samples follows every change of tempo.
            const auto setUp = [&](Driver& d) {
                d.set(e.description.indexOf(3), 0.0f);  // the first Delay: one unit
                d.set(e.description.indexOf(2), 1.0f);  // Measure 1/1
            };
            Vst2Driver vst2(e);
            setUp(vst2);
            vst2.setTempo(c.heardFirst);
            Channels expected(std::size_t(outputs), std::vector<float>(input.size()));
            for (int32_t b = 0; b < kBlocks; ++b) {
                if (b == kBlocks / 2) vst2.setTempo(c.heardSecond);
                float* o[] = {expected[0].data() + b * kBlock,
                              expected[std::size_t(outputs - 1)].data() + b * kBlock};
                vst2.block(input.data() + b * kBlock, o, 0.0);
            }

            for (const Format& f : kFormats) {
                if (!c.inLv2 && f.make == kFormats[2].make) continue;
                SCOPED_TRACE(std::string(e.name) + " " + f.name + ", " + c.what);
                auto driver = f.make(e);
                setUp(*driver);
                const musical::TempoSetting own = musical::tempoSetting(c.ownTempo);
                const ParameterDescription& tempo = e.description.parameters[e.tempo];
                driver->set(e.tempo, tempo.stepValue(own.whole - tempo.firstStep));
                driver->set(e.fine, own.fine);
                driver->set(e.hostTempo, c.hostTempoOn ? 1.0f : 0.0f);
                EXPECT_EQ(render(*driver, outputs, input, tempi), expected);
            }
        }
    }
}

}  // namespace
}  // namespace ondrel::testing
