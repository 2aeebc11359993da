// Each effect through its VST 3 and CLAP builds, each block handed to the plug-in's own
// process as those hosts hand it (the host's structures made once, as hosts keep them), beside
// the VST 2 figures of EngineBenchmarks: the core under every format costs the same.
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "BenchmarkNames.h"
#include "Benchmarks.h"
#include "BlockMeasure.h"
#include "ClapAbi.h"
#include "ClapHostSide.h"
#include "PluginLoadError.h"
#include "Settings.h"
#include "SharedLibrary.h"
#include "Signals.h"
#include "StateRecord.h"
#include "TapeDelay.h"
#include "TapeDelayCI.h"
#include "Vst3Grid.h"
#include "Vst3Plugin.h"

namespace ondrel::bench {
namespace {

// hostTempo > 0: the host gives that tempo with every block, steady.
void vst3Process(benchmark::State& state, const std::string& path,
                 const ParameterDescription* parameters, const Setting& setting, double hostTempo) {
    // Declared outside the try block so that it outlives it; the catch covers loading alone.
    std::unique_ptr<host::Vst3Plugin> plugin;
    try {
        host::HostSettings settings;
        settings.sampleRate = kSampleRate;
        settings.blockSize = kBlockFrames;
        plugin = host::Vst3Plugin::load(path, settings);
    } catch (const host::PluginLoadError&) {
        return state.SkipWithError("the plug-in did not load");
    }
    plugin->setSampleRate(kSampleRate);
    plugin->setBlockSize(kBlockFrames);
    // A setting holds the effect's own values, and hostValue turns each into the one a VST 3 host
    // sends. The table is indexed by the setting's index, so it must belong to the effect found at
    // path.
    for (const ParameterValue& v : setting.values)
        plugin->setParameter(v.index, float(vst3::hostValue(parameters[v.index], v.value)));
    // Resuming and the empty block come before the timed loop, so no timed block pays for taking
    // over the settings.
    plugin->resume();
    plugin->process(nullptr, nullptr, 0);  // the settings reach the processor

    std::vector<float> left(kBlockFrames), right(kBlockFrames);
    // The bus keeps a pointer to this array, so writing in[0] before each call redirects the input
    // while the structures stay as they are.
    float* in[1] = {};
    float* out[] = {left.data(), right.data()};
    vst3::AudioBusBuffers inBus{1, 0, {in}};
    // The channel count comes from the plug-in, while out has room for two pointers, so the effect
    // must not have more than two outputs.
    vst3::AudioBusBuffers outBus{plugin->numOutputs(), 0, {out}};
    // The braces zero the fields that are not set below.
    vst3::ProcessData data{};
    data.processMode = vst3::kRealtime;
    data.symbolicSampleSize = vst3::kSample32;
    data.numSamples = kBlockFrames;
    data.numInputs = 1;
    data.numOutputs = 1;
    data.inputs = &inBus;
    data.outputs = &outBus;
    vst3::ProcessContext context{};
    context.sampleRate = kSampleRate;
    // The flag tells the plug-in whether tempo may be read. Without a host tempo the state is 0,
    // and the 0.0 stored in tempo does not count as one.
    context.state = hostTempo > 0.0 ? uint32_t(vst3::ProcessContext::kTempoValid) : 0u;
    context.tempo = hostTempo;
    data.processContext = &context;
    // Fetched once, so the timed call goes straight to the plug-in's processor and not through the
    // host class's own process.
    vst3::IAudioProcessor& processor = plugin->processor();
    measureBlocks(state, whiteNoise(), [&](float* block) {
        in[0] = block;
        processor.process(data);
    });
}

// A CLAP host of the fewest calls: the settings handed over as the plug-in's own state.
class ClapInstance {
  public:
    // Walks the start of a CLAP plug-in in order: entry, factory, instance, state, activation,
    // processing. A step that returns early leaves ready false, which clapProcess tests before it
    // touches the plug-in.
    ClapInstance(const std::string& path, const EffectDescription& effect, const Setting& setting)
        : library(path) {
        entry = static_cast<const clap::PluginEntry*>(library.symbol("clap_entry"));
        if (!entry || !entry->init(path.c_str())) return;
        const auto* factory =
            static_cast<const clap::PluginFactory*>(entry->getFactory(clap::kPluginFactoryId));
        // Creation goes by id, so the id is read from the descriptor at index 0: the file's first
        // plug-in is the one measured.
        plugin =
            factory->createPlugin(factory, &host, factory->getPluginDescriptor(factory, 0)->id);
        if (!plugin || !plugin->init(plugin)) return;
        // The state carries a value for each parameter, so the defaults go in first and the
        // setting overwrites its own few. A setting with one entry thus yields the default program
        // with one change.
        EffectState values;
        for (int32_t i = 0; i < effect.numParameters; ++i)
            values.values.push_back(effect.parameters[i].defaultValue);
        for (const ParameterValue& v : setting.values)
            values.values[std::size_t(v.index)] = v.value;
        record = writeState(effect, values);
        // The lambda captures nothing, as it must to become a plain function pointer; it finds the
        // instance through ctx.
        const clap::InputStream stream{
            this, [](const clap::InputStream* s, void* buffer, uint64_t size) -> int64_t {
                auto& self = *static_cast<ClapInstance*>(s->ctx);
                // Hands out no more than what is left. A record of 100 bytes read through a
                // 64-byte buffer gives 64, then 36, then 0, which tells the reader that the stream
                // has ended.
                const std::size_t n = std::min<std::size_t>(size, self.record.size() - self.read);
                std::memcpy(buffer, self.record.data() + self.read, n);
                self.read += n;
                return int64_t(n);
            }};
        const auto* stateExtension =
            static_cast<const clap::PluginState*>(plugin->getExtension(plugin, clap::kStateId));
        // The && chain fixes the order and stops at the first refusal: the state is in before
        // activation, and processing starts last. Blocks may be 1 to kBlockFrames long.
        ready = stateExtension->load(plugin, &stream) &&
                plugin->activate(plugin, kSampleRate, 1, kBlockFrames) &&
                plugin->startProcessing(plugin);
    }
    ~ClapInstance() {
        // Takes back the start in reverse: processing stops before deactivation, and both come
        // before destroy.
        if (ready) {
            plugin->stopProcessing(plugin);
            plugin->deactivate(plugin);
        }
        if (plugin) plugin->destroy(plugin);
        if (entry) entry->deinit();
    }

    // Declared first and so destroyed last: the plug-in's code stays mapped while the destructor
    // calls into it.
    host::SharedLibrary library;
    const clap::PluginEntry* entry = nullptr;
    const clap::Plugin* plugin = nullptr;
    bool ready = false;

  private:
    // The plug-in is given this member's address, so it must stay in place as long as the plug-in
    // lives. Its initialiser runs before the constructor's body, which is why the body can use it.
    clap::Host host = clap::quietHost("ondrel-bench");
    std::vector<uint8_t> record;
    // Bytes of record already handed to the plug-in.
    std::size_t read = 0;
};

void clapProcess(benchmark::State& state, const std::string& path, const EffectDescription& effect,
                 const Setting& setting, double hostTempo) {
    std::unique_ptr<ClapInstance> instance;
    try {
        instance = std::make_unique<ClapInstance>(path, effect, setting);
    } catch (const host::PluginLoadError&) {
        return state.SkipWithError("the plug-in did not load");
    }
    if (!instance->ready) return state.SkipWithError("the plug-in did not start");
    std::vector<float> left(kBlockFrames), right(kBlockFrames);
    float* in[1] = {};
    float* out[] = {left.data(), right.data()};
    // Only the 32-bit pointers are given. The last 0 is the constant mask: no channel is announced
    // as holding a single value.
    const clap::AudioBuffer inBuffer{in, nullptr, 1, 0, 0};
    clap::AudioBuffer outBuffer{out, nullptr, uint32_t(effect.numOutputs), 0, 0};
    // An empty event list made of functions: its size is 0, so get has nothing to answer but null.
    const clap::InputEvents noEvents{nullptr, [](const clap::InputEvents*) { return 0u; },
                                     [](const clap::InputEvents*, uint32_t) {
                                         return static_cast<const clap::EventHeader*>(nullptr);
                                     }};
    clap::EventTransport transport{};
    // The size covers the whole transport event and not just its header; time 0 places it at the
    // block's first frame.
    transport.header = {sizeof transport, 0, clap::kCoreEventSpace, clap::kEventTransport, 0};
    transport.flags = clap::kTransportHasTempo;
    transport.tempo = hostTempo;
    clap::Process process{};
    process.framesCount = kBlockFrames;
    // Without a tempo the plug-in gets no transport at all, so the tempo flag set above is not
    // seen.
    process.transport = hostTempo > 0.0 ? &transport : nullptr;
    process.audioInputs = &inBuffer;
    process.audioOutputs = &outBuffer;
    process.audioInputsCount = 1;
    process.audioOutputsCount = 1;
    process.inEvents = &noEvents;
    const clap::Plugin* plugin = instance->plugin;
    measureBlocks(state, whiteNoise(), [&](float* block) {
        in[0] = block;
        plugin->process(plugin, &process);
    });
}

// Every setting without a tempo from the host, and the default program following a steady
// host tempo ("host-tempo"), which costs a block one comparison.
template <class Effect>
void registerEffect(const char* name, const FormatPaths& paths, std::vector<Setting> settings) {
    // In beats per minute; it goes with the host-tempo run alone.
    constexpr double kSteadyTempo = 120.0;
    std::vector<std::pair<Setting, double>> runs;
    // A tempo of 0.0 stands for none, as both process functions test for more than 0.
    for (const Setting& setting : settings) runs.push_back({setting, 0.0});
    // Sets one parameter and leaves the rest at their defaults.
    runs.push_back({Setting{kHostTempo, {{Effect::kHostTempo, 1.0f}}}, kSteadyTempo});
    // Each run gives two benchmarks, one per format, with noise as the sole input. Three settings
    // would make four runs and so eight benchmarks, such as
    // "OndrelLite/vst3-process/host-tempo/noise".
    for (const auto& run : runs) {
        // Copied into locals so that the closures can capture them by value; runs is gone by the
        // time they are called.
        const Setting setting = run.first;
        const double tempo = run.second;
        benchmark::RegisterBenchmark(engineName(name, kVst3Process, setting.name, kNoise).c_str(),
                                     [paths, setting, tempo](benchmark::State& state) {
                                         vst3Process(state, paths.vst3, Effect::kParameters,
                                                     setting, tempo);
                                     });
        benchmark::RegisterBenchmark(engineName(name, kClapProcess, setting.name, kNoise).c_str(),
                                     [paths, setting, tempo](benchmark::State& state) {
                                         clapProcess(state, paths.clap, Effect::kDescription,
                                                     setting, tempo);
                                     });
    }
}

}  // namespace

void registerFormatBenchmarks(const FormatPaths& lite, const FormatPaths& stereo) {
    // The type supplies the parameter table and description, so it has to match the effect behind
    // the paths and the settings.
    registerEffect<TapeDelayCI>(kLite, lite, liteSettings());
    registerEffect<TapeDelay>(kStereo, stereo, stereoSettings());
}

}  // namespace ondrel::bench
