// One effect instance of a CLAP plug-in, loaded and driven the way hosts do it: the file's
// first plug-in, created and initialised at load, activated by resume, its parameter changes
// delivered as events.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "ClapAbi.h"
#include "Plugin.h"
#include "SharedLibrary.h"

namespace ondrel::host {

class ClapPlugin final : public Plugin {
  public:
    // Opens the file, initialises its entry, creates and initialises the first plug-in of its
    // factory. Throws PluginLoadError when any of these fails or the file is not a CLAP.
    static std::unique_ptr<ClapPlugin> load(const std::string& path, const HostSettings& settings);

    // Stops and deactivates the plug-in if it runs, destroys it, deinitialises the entry.
    ~ClapPlugin() override;

    ClapPlugin(const ClapPlugin&) = delete;
    ClapPlugin& operator=(const ClapPlugin&) = delete;

    PluginFormat format() const override { return PluginFormat::kClap; }
    std::string identifier() const override;
    int32_t numParameters() const override { return int32_t(infos.size()); }
    int32_t numPrograms() const override { return 0; }
    // The channels of every port, in port order.
    int32_t numInputs() const override { return inputChannels; }
    int32_t numOutputs() const override { return outputChannels; }
    // Its input ports, main where flagged so.
    std::vector<InputBus> inputBuses() const override { return inputPorts; }
    // As the plug-in reported it when last activated.
    int32_t latency() const override { return latencyFrames; }
    bool wantsMidi() const override { return false; }
    // The plug-in's answer; empty without the tail extension or for an endless tail.
    std::optional<int64_t> tailFrames() const override;

    std::string parameterName(int32_t index) const override;
    // CLAP puts any unit into the value's text.
    std::string parameterLabel(int32_t) const override { return ""; }
    std::string parameterDisplay(int32_t index) const override;
    // The plain range mapped onto 0..1 in proportion. A stepped (or enum) parameter takes whole
    // numbers only: as on VST 3's grid, value v is setting floor(v (S + 1)) of S + 1, and
    // setting k reads k/S.
    float parameter(int32_t index) const override;
    void setParameter(int32_t index, float value) override;
    int32_t parameterSteps(int32_t index) const override;
    std::optional<double> plainParameter(int32_t index) const override { return plainValue(index); }

    int32_t program() const override { return 0; }
    void setProgram(int32_t) override {}
    std::string programName() const override { return ""; }
    std::vector<std::string> programNames() override { return {}; }

    void setSampleRate(float rate) override { sampleRate = rate; }
    void setBlockSize(int32_t frames) override { blockSize = frames; }
    // Activates the plug-in for blocks of 1 to the block size and starts processing; suspend
    // stops and deactivates it.
    void resume() override;
    void suspend() override;

    // Audio thread. Hands over the changes made since the last block with it.
    void process(float** inputs, float** outputs, int32_t frames) override;

    // What CLAP says beyond the common interface. Index is the parameter's position, as above.
    const clap::ParamInfo& info(int32_t index) const { return infos[std::size_t(index)]; }
    // Which index a parameter id has, or -1.
    int32_t indexOf(uint32_t id) const;
    double plainValue(int32_t index) const;
    // A change at frame `at` from the start of the next block (a frame past that block moves on
    // to the following one), or at once through flush while not running. Like setParameter,
    // called from the thread that processes, or from any one thread while not running.
    void setPlainValue(int32_t index, double value, uint32_t at = 0);
    std::optional<std::string> textFor(int32_t index, double value) const;
    std::optional<double> valueFor(int32_t index, const std::string& text) const;

    // What the plug-in asks of its host (ClapHostExtensions.h). The ports and parameters are
    // read again, the ports only while the plug-in is not active.
    void rescanPorts();
    void rescanParameters();
    // A flush is due: at the next block, or before the next activation.
    void requestFlush() { flushRequested.store(true, std::memory_order_relaxed); }
    // The thread that loaded the plug-in, outside a block; the thread inside one.
    bool isMainThread() const;
    bool isAudioThread() const;

    // The plug-in's state; loadState hands it over in pieces of at most `piece` bytes, as a
    // host's stream may. False when the plug-in refuses.
    std::optional<std::vector<uint8_t>> saveState() const;
    bool loadState(const std::vector<uint8_t>& bytes, std::size_t piece = SIZE_MAX);

  private:
    ClapPlugin(std::unique_ptr<SharedLibrary> library, const clap::PluginEntry* entry);
    void create(const std::string& path);
    template <class Extension>
    const Extension* extension(const char* id) const;
    // The events of the queue, delivered by flush while the plug-in is not processing; asked,
    // even with none.
    void flushChanges(bool asked = false);

    std::unique_ptr<SharedLibrary> library;
    const clap::PluginEntry* entry;
    bool entryReady = false;
    clap::Host host{};
    const clap::Plugin* plugin = nullptr;
    const clap::PluginParams* params = nullptr;
    const clap::PluginState* state = nullptr;
    const clap::PluginLatency* latencyExtension = nullptr;
    const clap::PluginTail* tail = nullptr;
    std::vector<clap::ParamInfo> infos;
    std::vector<InputBus> inputPorts;
    std::vector<uint32_t> inputPortChannels;
    std::vector<uint32_t> outputPortChannels;
    int32_t inputChannels = 0;
    int32_t outputChannels = 0;
    float sampleRate = 44100.0f;
    int32_t blockSize = 512;
    int32_t latencyFrames = 0;
    bool active = false;
    // Frames since activation, the transport's position too.
    int64_t steadyTime = 0;
    Transport transport;
    std::thread::id mainThread = std::this_thread::get_id();
    std::atomic<std::thread::id> processThread{};
    std::atomic<bool> flushRequested{false};
    // The changes for the next block, in time order; room is reserved at load.
    std::vector<clap::EventParamValue> pending;
    std::vector<clap::AudioBuffer> inputBuffers;
    std::vector<clap::AudioBuffer> outputBuffers;
    std::vector<float*> inputPointers;
    std::vector<float*> outputPointers;
};

}  // namespace ondrel::host
