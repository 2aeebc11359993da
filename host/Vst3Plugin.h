// One effect instance of a VST 3 plug-in, loaded and driven the way hosts do it: the module's
// factory, its first audio effect class, the component with its controller (one object or
// two), its audio buses, processing set up at resume, and the host's parameter changes handed
// to each block as queues.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Plugin.h"
#include "SharedLibrary.h"
#include "Vst3Abi.h"
#include "Vst3HostObjects.h"

namespace ondrel::host {

class Vst3Plugin final : public Plugin {
  public:
    // path: a bundle folder (NAME.vst3 with Contents/<architecture>/NAME.so, or NAME.vst3 on
    // Windows) or a lone module file. Throws PluginLoadError when the module will not open,
    // exports no factory, holds no audio effect class, or the effect will not initialise.
    static std::unique_ptr<Vst3Plugin> load(const std::string& path,
                                            const HostSettings& settings = {});

    // Stops processing, disconnects and terminates the objects, releases them and the factory,
    // and unloads the module.
    ~Vst3Plugin() override;

    Vst3Plugin(const Vst3Plugin&) = delete;
    Vst3Plugin& operator=(const Vst3Plugin&) = delete;

    PluginFormat format() const override { return PluginFormat::kVst3; }
    // The class id as 32 hex digits.
    std::string identifier() const override { return classId.hex(); }
    // The controller's parameters in its order.
    int32_t numParameters() const override { return int32_t(parameters.size()); }
    int32_t numPrograms() const override { return 0; }
    // The channels of every input bus, and of the first output bus.
    int32_t numInputs() const override { return inputChannels; }
    int32_t numOutputs() const override { return outputChannels; }
    std::vector<InputBus> inputBuses() const override { return inputBusList; }
    // As the processor answered at resume or when the controller reported a change.
    int32_t latency() const override { return handler.latency.load(std::memory_order_relaxed); }
    bool wantsMidi() const override;
    // getTailSamples: empty when the plug-in says its tail never ends, or answers kNoTail.
    std::optional<int64_t> tailFrames() const override;

    std::string parameterName(int32_t index) const override;
    std::string parameterLabel(int32_t index) const override;
    std::string parameterDisplay(int32_t index) const override;
    float parameter(int32_t index) const override;
    // The flags that keep a host's hands off: meters, the plug-in's own settings (Buffer Size,
    // Sample Rate, Latency) and the program list.
    const char* parameterRestriction(int32_t index) const override;
    // The controller takes the value, and the next block gets it as a point at offset 0.
    void setParameter(int32_t index, float value) override;
    // The same at a frame of the next process call; false when its queue is full.
    bool setParameterAt(int32_t index, int32_t frame, double value);

    // VST 3 plug-ins keep no programs for the host.
    int32_t program() const override { return 0; }
    void setProgram(int32_t) override {}
    std::string programName() const override { return ""; }
    std::vector<std::string> programNames() override { return {}; }

    void setSampleRate(float sampleRate) override { rate = sampleRate; }
    void setBlockSize(int32_t frames) override { maxBlock = std::max(frames, 1); }
    // setupProcessing, setActive(true), setProcessing(true); and back. Changes set while
    // stopped reach the first block (some plug-ins ignore the changes of a flush).
    void resume() override;
    void suspend() override;

    // Audio thread: no allocation. Calls longer than the block size are cut into blocks; the
    // changes set since the last call reach each block at their frames. Zero frames is a
    // flush: a call with the changes and no buffers.
    void process(float** inputs, float** outputs, int32_t frames) override;

    // The component's state, and the host's restore of one: the component, then the controller
    // with the same bytes. False when the component refuses it. maxRead limits what each read
    // of the stream hands out.
    std::vector<uint8_t> saveState();
    bool restoreState(const std::vector<uint8_t>& bytes, int32_t maxRead = INT32_MAX);

    const vst3::Uid& effectClassId() const { return classId; }
    vst3::ParamID parameterId(int32_t index) const { return parameters[index].id; }
    const vst3::ParameterInfo& parameterInfo(int32_t index) const { return parameters[index]; }
    vst3::IComponent& component() const { return *componentObject; }
    vst3::IAudioProcessor& processor() const { return *processorObject; }
    vst3::IEditController& controller() const { return *controllerObject; }
    // The interfaces' objects: one when the component is its own controller.
    bool combined() const { return !separateController; }
    // The context the effect was initialised with answers what more answers too, from now on.
    void extendContext(vst3::FUnknown* more) { application.more = more; }

  private:
    struct Loaded;
    explicit Vst3Plugin(Loaded&& loaded);

    void setUpBuses();
    void readParameters();
    void syncController();
    void processBlock(float** inputs, float** outputs, int32_t from, int32_t frames, bool last);

    struct PendingPoint {
        vst3::ParamID id;
        int32_t frame;
        double value;
    };

    std::unique_ptr<SharedLibrary> library;
    bool (*exitModule)() = nullptr;
    vst3::IPluginFactory* factory = nullptr;
    vst3::Uid classId{};
    vst3::IComponent* componentObject = nullptr;
    vst3::IAudioProcessor* processorObject = nullptr;
    vst3::IEditController* controllerObject = nullptr;
    bool separateController = false;
    vst3::IConnectionPoint* componentConnection = nullptr;
    vst3::IConnectionPoint* controllerConnection = nullptr;
    HostApplication application;
    ComponentHandler handler;

    std::vector<vst3::ParameterInfo> parameters;
    std::vector<InputBus> inputBusList;
    std::vector<int32_t> outputBusChannels;
    int32_t inputChannels = 0;
    int32_t outputChannels = 0;
    // Each bus's buffers and channel pointers, made with the buses and filled by each block.
    std::vector<vst3::AudioBusBuffers> inputBusBuffers;
    std::vector<vst3::AudioBusBuffers> outputBusBuffers;
    std::vector<float*> inputPointers;
    std::vector<float*> outputPointers;
    // The auxiliary outputs' channels, made at resume for its block size.
    std::vector<float> spareOutput;
    float rate = 44100.0f;
    int32_t maxBlock = 512;
    bool running = false;
    int64_t position = 0;
    HostSettings settings;

    // Sorted by frame; filled on the main thread, read and cleared by process.
    std::vector<PendingPoint> pending;
    ParameterChangeList inputChanges;
    ParameterChangeList outputChanges;
    vst3::ProcessContext context{};
};

// True when path names a VST 3 bundle or module by its extension.
bool isVst3Path(const std::string& path);

}  // namespace ondrel::host
