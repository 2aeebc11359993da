/*
 * Loads a VST 3 module, creates its first audio effect with a controller, and runs it block by
 * block. load opens the library, enters the module, picks the class and hands all of it to the
 * constructor through Loaded; buses, parameters and the controller's state follow. A parameter
 * change goes to the controller at once and waits in pending, sorted by frame, until process cuts
 * its call into blocks and gives each block its points. resume has to come before process, since
 * it configures the processor and sizes the spare outputs. Teardown runs backwards and unloads the
 * library last.
 */
#include "Vst3Plugin.h"

#include <algorithm>
#include <bitset>
#include <cstring>
#include <filesystem>

#include "PluginLoadError.h"
#include "Vst3Bundle.h"

namespace ondrel::host {
namespace {

using namespace vst3;

using GetFactory = IPluginFactory* (*)();
using ModuleCall = bool (*)(void*);
using ModuleEnd = bool (*)();

template <class Interface>
Interface* queried(FUnknown* object) {
    // queryInterface adds a reference for the caller, so whoever gets a non-null result has to
    // release it.
    void* obj = nullptr;
    if (!object || object->queryInterface(Interface::kIid.bytes, &obj) != kResultOk) return nullptr;
    return static_cast<Interface*>(obj);
}

// Stops at the first zero or after size units, so a full array without a terminator is read to its
// end and no further.
std::string utf8(const TChar* text, std::size_t size) {
    std::string out;
    for (std::size_t i = 0; i < size && text[i]; ++i) {
        const uint32_t c = text[i];
        if (c < 0x80) {
            out += char(c);
        } else if (c < 0x800) {
            // U+00E9 has the bits 11 101001: the upper two give 0xC3, the lower six 0xA9.
            out += char(0xC0 | c >> 6);
            out += char(0x80 | (c & 0x3F));
        } else if (c >= 0xD800 && c < 0xE000) {
            out += '?';  // half of a pair: no texts of the effects need them
        } else {
            out += char(0xE0 | c >> 12);
            out += char(0x80 | (c >> 6 & 0x3F));
            out += char(0x80 | (c & 0x3F));
        }
    }
    return out;
}

// An arrangement has one bit for each speaker, so the set bits are the channels: 0b11 gives 2.
int32_t channelsOf(SpeakerArrangement arrangement) {
    return int32_t(std::bitset<64>(arrangement).count());
}

// The module's calls around its use: ModuleEntry/ModuleExit on Linux, InitDll/ExitDll on
// Windows, where both are optional.
#ifdef _WIN32
constexpr const char* kEnterName = "InitDll";
constexpr const char* kExitName = "ExitDll";
constexpr bool kModuleCallsRequired = false;
bool enter(void* address, void*) { return reinterpret_cast<ModuleEnd>(address)(); }
#else
constexpr const char* kEnterName = "ModuleEntry";
constexpr const char* kExitName = "ModuleExit";
constexpr bool kModuleCallsRequired = true;
bool enter(void* address, void* handle) { return reinterpret_cast<ModuleCall>(address)(handle); }
#endif

}  // namespace

// What load gathers before the plug-in object exists, so that a failure on the way releases
// everything in order.
struct Vst3Plugin::Loaded {
    // Declared first and so destroyed last, after the destructor's body, whose calls run code
    // inside this library.
    std::unique_ptr<SharedLibrary> library;
    ModuleEnd exit = nullptr;
    IPluginFactory* factory = nullptr;
    Uid classId{};

    ~Loaded() {
        // The factory lives in the module, so it goes before the module's exit. Once the
        // constructor has taken over, both pointers are null and nothing happens here.
        if (factory) factory->release();
        if (exit) exit();
    }
};

bool isVst3Path(const std::string& path) {
    std::string p = path;
    while (p.size() > 1 && (p.back() == '/' || p.back() == '\\')) p.pop_back();
    // Gain.vst3/ passes once its slash is gone. A bare .vst3 fails the length test, and Gain.VST3
    // fails because the comparison heeds case.
    return p.size() > 5 && p.compare(p.size() - 5, 5, ".vst3") == 0;
}

std::unique_ptr<Vst3Plugin> Vst3Plugin::load(const std::string& path,
                                             const HostSettings& settings) {
    // A throw from here on unwinds through loaded, which gives back what has been gathered so far.
    Loaded loaded;
    const std::string module = vst3ModulePath(path);
    loaded.library = std::make_unique<SharedLibrary>(module);
    void* enterAddress = loaded.library->symbol(kEnterName);
    void* exitAddress = loaded.library->symbol(kExitName);
    if (kModuleCallsRequired && (!enterAddress || !exitAddress))
        throw PluginLoadError(module + " is not a VST 3 module: no " + kEnterName + " and " +
                              kExitName);
    if (enterAddress && !enter(enterAddress, loaded.library->nativeHandle()))
        throw PluginLoadError(module + ": " + kEnterName + " failed");
    // Stored only after the entry call, so that a failed entry is not followed by an exit.
    if (exitAddress) loaded.exit = reinterpret_cast<ModuleEnd>(exitAddress);

    auto getFactory = reinterpret_cast<GetFactory>(loaded.library->symbol("GetPluginFactory"));
    if (!getFactory) throw PluginLoadError(module + " is not a VST 3 module: no GetPluginFactory");
    IPluginFactory* given = getFactory();
    loaded.factory = queried<IPluginFactory>(given);
    // getFactory handed over one reference and queried added another; dropping the first leaves
    // loaded with one to release.
    if (given) given->release();
    if (!loaded.factory) throw PluginLoadError(module + ": the module gave no factory");

    const int32_t classes = loaded.factory->countClasses();
    bool found = false;
    for (int32_t c = 0; c < classes && !found; ++c) {
        PClassInfo info{};
        if (loaded.factory->getClassInfo(c, &info) != kResultOk) continue;
        if (std::strncmp(info.category, kAudioEffectClass, sizeof info.category) != 0) continue;
        std::memcpy(loaded.classId.bytes, info.cid, sizeof info.cid);
        found = true;
    }
    if (!found) throw PluginLoadError(module + ": the module holds no audio effect class");

    std::unique_ptr<Vst3Plugin> plugin(new Vst3Plugin(std::move(loaded)));
    plugin->settings = settings;
    plugin->rate = settings.sampleRate;
    // At least 1, because process advances by maxBlock and a step of 0 would never end its loop.
    plugin->maxBlock = std::max(settings.blockSize, 1);
    // The object is complete by now, so a throw from these steps runs its destructor.
    plugin->setUpBuses();
    plugin->readParameters();
    plugin->syncController();
    return plugin;
}

// The component, its controller and the host's objects for them; throws, after releasing what
// it made, when the effect will not initialise.
Vst3Plugin::Vst3Plugin(Loaded&& loaded) : inputChanges(1), outputChanges(1) {
    void* obj = nullptr;
    if (loaded.factory->createInstance(loaded.classId.bytes, IComponent::kIid.bytes, &obj) !=
            kResultOk ||
        !obj)
        throw PluginLoadError("the module could not create its effect " + loaded.classId.hex());
    auto* made = static_cast<IComponent*>(obj);
    // An effect that failed to initialise is released without terminate, which undoes a successful
    // initialize.
    if (made->initialize(&application) != kResultOk) {
        made->release();
        throw PluginLoadError("the effect " + loaded.classId.hex() + " did not initialise");
    }
    IAudioProcessor* audio = queried<IAudioProcessor>(made);
    IEditController* edit = queried<IEditController>(made);
    bool separate = false;
    // A component that answers for IEditController is its own controller. It is initialised
    // already, and separate stays false so that it is not terminated twice.
    if (!edit) {
        TUID controllerId{};
        void* controllerObj = nullptr;
        if (made->getControllerClassId(controllerId) == kResultOk &&
            loaded.factory->createInstance(controllerId, IEditController::kIid.bytes,
                                           &controllerObj) == kResultOk &&
            controllerObj) {
            edit = static_cast<IEditController*>(controllerObj);
            separate = true;
            if (edit->initialize(&application) != kResultOk) {
                edit->release();
                edit = nullptr;
            }
        }
    }
    if (!audio || !edit) {
        if (audio) audio->release();
        if (edit) {
            if (separate) edit->terminate();
            edit->release();
        }
        made->terminate();
        made->release();
        throw PluginLoadError("the effect " + loaded.classId.hex() +
                              " has no audio processor or no controller");
    }
    // Ownership passes only now that all the objects exist; a throw before this left the factory,
    // the exit call and the library to load's Loaded. The raw pointers are set to null there, or
    // its destructor would release the factory and leave the module a second time.
    library = std::move(loaded.library);
    factory = loaded.factory;
    loaded.factory = nullptr;
    exitModule = loaded.exit;
    loaded.exit = nullptr;
    classId = loaded.classId;
    componentObject = made;
    processorObject = audio;
    controllerObject = edit;
    separateController = separate;
    if (separate) {
        componentConnection = queried<IConnectionPoint>(componentObject);
        controllerConnection = queried<IConnectionPoint>(controllerObject);
        // Either side may lack a connection point. They are joined only as a pair, but the
        // destructor releases each one it finds.
        if (componentConnection && controllerConnection) {
            componentConnection->connect(controllerConnection);
            controllerConnection->connect(componentConnection);
        }
    }
    // Set before the controller gets the handler, so that a call made during setComponentHandler
    // finds the processor in place.
    handler.processor = processorObject;
    controllerObject->setComponentHandler(&handler);
    handler.latency.store(int32_t(processorObject->getLatencySamples()));
}

Vst3Plugin::~Vst3Plugin() {
    // The effect has to be inactive before it is terminated; this does nothing if it is already
    // stopped.
    suspend();
    if (componentConnection && controllerConnection) {
        componentConnection->disconnect(controllerConnection);
        controllerConnection->disconnect(componentConnection);
    }
    if (componentConnection) componentConnection->release();
    if (controllerConnection) controllerConnection->release();
    // The handler is a member of this object, so the controller must let go of it before both are
    // gone.
    controllerObject->setComponentHandler(nullptr);
    if (separateController) controllerObject->terminate();
    controllerObject->release();
    processorObject->release();
    componentObject->terminate();
    componentObject->release();
    factory->release();
    // The last call into the module. The library member unloads it after this body: it is declared
    // first, so it is destroyed after the other members.
    if (exitModule) exitModule();
}

// Every audio bus at the arrangement the plug-in prefers, which it is asked to take; the main
// input buses and the first output bus active. The others still get buffers: an auxiliary input
// hears silence, an auxiliary output writes into spare channels.
void Vst3Plugin::setUpBuses() {
    std::vector<SpeakerArrangement> in(std::size_t(componentObject->getBusCount(kAudio, kInput)));
    std::vector<SpeakerArrangement> out(std::size_t(componentObject->getBusCount(kAudio, kOutput)));
    auto readArrangements = [&] {
        for (std::size_t i = 0; i < in.size(); ++i) {
            // Set beforehand, so that a call that writes nothing leaves a bus of 0 channels.
            in[i] = kSpeakerArrEmpty;
            processorObject->getBusArrangement(kInput, int32_t(i), in[i]);
        }
        for (std::size_t i = 0; i < out.size(); ++i) {
            out[i] = kSpeakerArrEmpty;
            processorObject->getBusArrangement(kOutput, int32_t(i), out[i]);
        }
    };
    readArrangements();
    // Proposes the arrangements just read. A processor that declines may have settled on others,
    // so they are read again before the channels are counted.
    if (processorObject->setBusArrangements(in.data(), int32_t(in.size()), out.data(),
                                            int32_t(out.size())) != kResultTrue) {
        readArrangements();
    }
    inputBusList.clear();
    inputChannels = 0;
    for (std::size_t i = 0; i < in.size(); ++i) {
        BusInfo info{};
        const bool described =
            componentObject->getBusInfo(kAudio, kInput, int32_t(i), info) == kResultOk;
        const bool main = !described || info.busType == kMain;
        inputBusList.push_back({described ? utf8(info.name, 128) : "", channelsOf(in[i]), main});
        if (main) componentObject->activateBus(kAudio, kInput, int32_t(i), 1);
        // Auxiliary inputs count too, so process needs a channel pointer for each of theirs as
        // well.
        inputChannels += channelsOf(in[i]);
    }
    outputBusChannels.clear();
    int32_t allOutputChannels = 0;
    for (SpeakerArrangement arrangement : out) {
        outputBusChannels.push_back(channelsOf(arrangement));
        allOutputChannels += channelsOf(arrangement);
    }
    if (!out.empty()) componentObject->activateBus(kAudio, kOutput, 0, 1);
    // Output buses of 2, 2 and 1 channels give outputChannels 2 but 5 output pointers; the other 3
    // channels go to spareOutput.
    outputChannels = out.empty() ? 0 : outputBusChannels[0];
    inputPointers.assign(std::size_t(inputChannels), nullptr);
    outputPointers.assign(std::size_t(allOutputChannels), nullptr);
    inputBusBuffers.assign(in.size(), AudioBusBuffers{});
    outputBusBuffers.assign(out.size(), AudioBusBuffers{});
}

void Vst3Plugin::readParameters() {
    const int32_t count = controllerObject->getParameterCount();
    for (int32_t i = 0; i < count; ++i) {
        ParameterInfo info{};
        // A parameter that cannot be read is left out, so an index here may differ from the
        // controller's. Later calls to the controller therefore go by id.
        if (controllerObject->getParameterInfo(i, info) == kResultOk) parameters.push_back(info);
    }
    inputChanges = ParameterChangeList(int32_t(parameters.size()));
    outputChanges = ParameterChangeList(int32_t(parameters.size()));
    // This capacity is the limit that setParameterAt checks, which keeps its inserts from
    // allocating.
    pending.reserve(std::size_t(ParamValueQueue::kMaxPoints) * parameters.size());
}

// As hosts do right after creating the effect: the controller reads the component's state.
void Vst3Plugin::syncController() {
    MemoryStream state;
    if (componentObject->getState(&state) != kResultOk) return;
    // The first stream has been written to, so the controller reads the same bytes from one of its
    // own.
    MemoryStream copy(state.bytes());
    controllerObject->setComponentState(&copy);
}

bool Vst3Plugin::wantsMidi() const { return componentObject->getBusCount(kEvent, kInput) > 0; }

std::optional<int64_t> Vst3Plugin::tailFrames() const {
    const uint32_t tail = processorObject->getTailSamples();
    // kNoTail is every Debian VST 3's answer, delays included: as unknown as VST 2's 0.
    if (tail == kInfiniteTail || tail == kNoTail) return std::nullopt;
    return int64_t(tail);
}

std::string Vst3Plugin::parameterName(int32_t index) const {
    return utf8(parameters[index].title, 128);
}

std::string Vst3Plugin::parameterLabel(int32_t index) const {
    return utf8(parameters[index].units, 128);
}

std::string Vst3Plugin::parameterDisplay(int32_t index) const {
    String128 text{};
    const ParamID id = parameters[index].id;
    if (controllerObject->getParamStringByValue(id, controllerObject->getParamNormalized(id),
                                                text) != kResultOk)
        return "";
    return utf8(text, 128);
}

const char* Vst3Plugin::parameterRestriction(int32_t index) const {
    const int32_t flags = parameters[index].flags;
    // With several flags set, the first match gives the reason: a hidden read-only parameter is
    // reported as read-only.
    if (flags & kIsProgramChange) return "program change";
    if (flags & kIsReadOnly) return "read-only";
    if (flags & kIsHidden) return "hidden";
    return nullptr;
}

float Vst3Plugin::parameter(int32_t index) const {
    return float(controllerObject->getParamNormalized(parameters[index].id));
}

void Vst3Plugin::setParameter(int32_t index, float value) { setParameterAt(index, 0, value); }

bool Vst3Plugin::setParameterAt(int32_t index, int32_t frame, double value) {
    const ParamID id = parameters[index].id;
    // The controller follows at once, whatever the frame, and even when the point finds no room
    // below.
    controllerObject->setParamNormalized(id, value);
    frame = std::max(frame, 0);
    // One point for each parameter and frame: a later value replaces the earlier one in place,
    // which works with a full list too.
    for (PendingPoint& point : pending) {
        if (point.id == id && point.frame == frame) {
            point.value = value;
            return true;
        }
    }
    // Inserting now would reallocate. The room is shared by all parameters, not divided among
    // them.
    if (pending.size() == pending.capacity()) return false;
    // The new point goes behind those at its own frame: with points at 0, 64 and 128, another for
    // 64 lands before 128. processBlock copies in this order, and the plug-in's queues need rising
    // offsets.
    const auto after =
        std::upper_bound(pending.begin(), pending.end(), frame,
                         [](int32_t f, const PendingPoint& point) { return f < point.frame; });
    pending.insert(after, {id, frame, value});
    return true;
}

void Vst3Plugin::resume() {
    if (running) return;
    // With 5 output channels, 2 of them in the first bus, and blocks of 512, this is 3 * 512 =
    // 1536 samples. processBlock steps by the current maxBlock, so a new block size needs suspend
    // and then resume.
    spareOutput.assign(
        std::size_t(int32_t(outputPointers.size()) - outputChannels) * std::size_t(maxBlock), 0.0f);
    // A render runs as fast as it can: plug-ins may take their offline paths.
    ProcessSetup setup{kOffline, kSample32, maxBlock, double(rate)};
    // setupProcessing belongs to the inactive state, so it comes before setActive.
    processorObject->setupProcessing(setup);
    componentObject->setActive(1);
    processorObject->setProcessing(1);
    // Asked again, as the latency may depend on the rate and block size just set.
    handler.latency.store(int32_t(processorObject->getLatencySamples()), std::memory_order_relaxed);
    position = 0;
    running = true;
}

void Vst3Plugin::suspend() {
    if (!running) return;
    processorObject->setProcessing(0);
    componentObject->setActive(0);
    running = false;
}

void Vst3Plugin::process(float** inputs, float** outputs, int32_t frames) {
    if (frames <= 0) {
        // With 0 frames the null buffers are not touched, and last being true sends all pending
        // points.
        processBlock(nullptr, nullptr, 0, 0, true);
    } else {
        // 1200 frames at a block size of 512 become blocks of 512, 512 and 176.
        for (int32_t from = 0; from < frames; from += maxBlock) {
            const int32_t n = std::min(maxBlock, frames - from);
            processBlock(inputs, outputs, from, n, from + n >= frames);
        }
    }
    // Clearing keeps the capacity that setParameterAt relies on.
    pending.clear();
}

// One call of the plug-in's process: frames from `from`, with the points that fall in them (the
// last block also those at or past its end).
void Vst3Plugin::processBlock(float** inputs, float** outputs, int32_t from, int32_t frames,
                              bool last) {
    inputChanges.clear();
    outputChanges.clear();
    for (const PendingPoint& point : pending) {
        // Offsets are relative to the block: with blocks of 512, a point at frame 600 is passed
        // over in the first and gets offset 88 in the second.
        if (point.frame < from || (!last && point.frame >= from + frames)) continue;
        inputChanges.add(point.id, point.frame - from, point.value);
    }
    ProcessData data{};
    data.processMode = kOffline;
    data.symbolicSampleSize = kSample32;
    data.numSamples = frames;
    if (frames > 0) {
        std::size_t channel = 0;
        for (std::size_t bus = 0; bus < inputBusBuffers.size(); ++bus) {
            // Built anew for each block, since the plug-in may have written to the struct, for
            // instance its silence flags.
            inputBusBuffers[bus] = AudioBusBuffers{};
            inputBusBuffers[bus].numChannels = inputBusList[bus].channels;
            // The buses share one pointer array, each taking the next stretch: after a bus of 2
            // channels the next starts at index 2.
            inputBusBuffers[bus].channelBuffers32 = inputPointers.data() + channel;
            for (int32_t c = 0; c < inputBusList[bus].channels; ++c, ++channel) {
                inputPointers[channel] = inputs[channel] + from;
            }
        }
        channel = 0;
        float* spare = spareOutput.data();
        for (std::size_t bus = 0; bus < outputBusBuffers.size(); ++bus) {
            outputBusBuffers[bus] = AudioBusBuffers{};
            outputBusBuffers[bus].numChannels = outputBusChannels[bus];
            outputBusBuffers[bus].channelBuffers32 = outputPointers.data() + channel;
            for (int32_t c = 0; c < outputBusChannels[bus]; ++c, ++channel) {
                outputPointers[channel] = bus == 0 ? outputs[c] + from : spare;
                // Steps by maxBlock rather than frames, so that each spare channel keeps the
                // stretch resume made for it.
                if (bus > 0) spare += maxBlock;
            }
        }
        data.numInputs = int32_t(inputBusBuffers.size());
        data.numOutputs = int32_t(outputBusBuffers.size());
        data.inputs = inputBusBuffers.data();
        data.outputs = outputBusBuffers.data();
    }
    data.inputParameterChanges = &inputChanges;
    data.outputParameterChanges = &outputChanges;
    // At 44100 Hz, position 22050 is 0.5 seconds. Tempo and quarters are taken at the block's
    // first frame and stand for the whole block.
    const double seconds = double(position) / double(rate);
    context = ProcessContext{};
    context.state = ProcessContext::kPlaying | ProcessContext::kTempoValid |
                    ProcessContext::kTimeSigValid | ProcessContext::kProjectTimeMusicValid |
                    ProcessContext::kContTimeValid;
    context.sampleRate = rate;
    context.projectTimeSamples = position;
    context.continousTimeSamples = position;
    context.tempo = settings.transport.tempoAt(seconds);
    context.projectTimeMusic = settings.transport.quartersAt(seconds);
    context.timeSigNumerator = settings.transport.numerator;
    context.timeSigDenominator = settings.transport.denominator;
    data.processContext = &context;
    processorObject->process(data);
    // Moved on after the call, so the context showed the block's start; a flush adds 0.
    position += frames;
}

std::vector<uint8_t> Vst3Plugin::saveState() {
    MemoryStream state;
    if (componentObject->getState(&state) != kResultOk) return {};
    return state.bytes();
}

bool Vst3Plugin::restoreState(const std::vector<uint8_t>& bytes, int32_t maxRead) {
    MemoryStream forComponent(bytes, maxRead);
    if (componentObject->setState(&forComponent) != kResultOk) return false;
    // A stream of its own, as the component has read from the first. The controller's answer does
    // not change the result: the component's acceptance decides it.
    MemoryStream forController(bytes, maxRead);
    controllerObject->setComponentState(&forController);
    return true;
}

}  // namespace ondrel::host
