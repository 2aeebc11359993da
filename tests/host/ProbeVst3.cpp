// A VST 3 plug-in (a lone module) that notes what its host does, or misbehaves in the one way
// chosen when it is built. One object is its component, processor and controller. Its main
// input and output buses have three channels, and an auxiliary mono input "Key In" is its side
// chain; the output is the main input plus 100 times the side chain. Its tail is kNoTail. Of
// its parameters, Meter is read-only, Hidden hidden and Program a program change. When it is
// terminated it writes what it saw to vst3-probe.txt in the current folder, "name value" a line.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "Vst3Abi.h"

using namespace ondrel::vst3;

namespace {

// One bit a speaker, three bits set: has to agree with kChannels.
constexpr SpeakerArrangement kThreeChannels = 0x7;
constexpr int32_t kChannels = 3;
constexpr float kSideChainGain = 100.0f;
constexpr int32_t kParameters = 4;
constexpr Uid kClassId = Uid::of(0x4F6E6472, 0x656C5072, 0x6F626556, 0x53543300);

// An array parameter is really a pointer, so the size must come from b; sizeof a would be that of
// a pointer.
bool same(const TUID a, const Uid& b) { return std::memcmp(a, b.bytes, sizeof b.bytes) == 0; }

// A String128 holds 128 units, so at most 127 characters are copied and the end mark still fits.
// Widening char by char is right for ASCII only.
void copyTitle(String128 to, const char* from) {
    std::size_t i = 0;
    for (; from[i] && i < 127; ++i) to[i] = char16_t(from[i]);
    to[i] = 0;
}

struct ParameterShape {
    const char* title;
    int32_t flags;
    int32_t stepCount;
};

// A parameter's index here is also its id and its place in values. Program's step count of 2 means
// three programs, since steps are counted between the values.
constexpr ParameterShape kShapes[kParameters] = {
    {"Gain", kCanAutomate, 0},
    {"Meter", kIsReadOnly, 0},
    {"Hidden", kIsHidden, 0},
    {"Program", kIsProgramChange | kIsList, 2},
};

// What a plug-in crashing or leaving in the middle of a block does.
[[maybe_unused]] void misbehave() {
#if defined(PROBE_CRASHES_ON_THREAD)
    std::thread([] { *static_cast<volatile int*>(nullptr) = 1; }).join();
#elif defined(PROBE_EXITS)
    std::exit(0);
#endif
}

// Each of the three interfaces brings its own FUnknown base; the one addRef and release below
// serve them all, so there is a single count whichever pointer the host holds.
class Probe final : public IComponent, public IAudioProcessor, public IEditController {
  public:
    // Each interface sits at its own address within the object, and a void pointer can't be
    // adjusted later, hence the casts. A request for FUnknown gets the IComponent pointer each
    // time, so that two such pointers can be compared to tell whether they are the same object.
    tresult queryInterface(const TUID iid, void** obj) override {
        if (same(iid, FUnknown::kIid) || same(iid, IPluginBase::kIid) ||
            same(iid, IComponent::kIid)) {
            *obj = static_cast<IComponent*>(this);
        } else if (same(iid, IAudioProcessor::kIid)) {
            *obj = static_cast<IAudioProcessor*>(this);
        } else if (same(iid, IEditController::kIid)) {
            *obj = static_cast<IEditController*>(this);
        } else {
            *obj = nullptr;
            return kNotImplemented;
        }
        // Reached on success only: the caller owns the new reference. A refused request gets null
        // and nothing to release.
        addRef();
        return kResultOk;
    }
    uint32_t addRef() override { return ++references; }
    uint32_t release() override {
        if (--references == 0) {
            delete this;
            // The object is gone by now, so its count may not be read again.
            return 0;
        }
        return references;
    }

    tresult initialize(FUnknown*) override { return kResultOk; }
    tresult terminate() override {
        // A second terminate leaves the report as it is.
        if (!terminated) writeReport();
        terminated = true;
        return kResultOk;
    }

    // IComponent.
    tresult getControllerClassId(TUID) override { return kNotImplemented; }
    tresult setIoMode(int32_t) override { return kResultOk; }
    int32_t getBusCount(int32_t type, int32_t dir) override {
        // No event buses in either direction.
        if (type != kAudio) return 0;
        return dir == kInput ? 2 : 1;
    }
    tresult getBusInfo(int32_t type, int32_t dir, int32_t index, BusInfo& bus) override {
        if (type != kAudio || index < 0 || index >= getBusCount(type, dir)) return kInvalidArgument;
        bus = BusInfo{};
        bus.mediaType = kAudio;
        bus.direction = dir;
        const bool sideChain = dir == kInput && index == 1;
        bus.channelCount = sideChain ? 1 : kChannels;
        copyTitle(bus.name, dir == kOutput ? "Main Out" : sideChain ? "Key In" : "Main In");
        bus.busType = sideChain ? kAux : kMain;
        // The side chain is off by default, so the host has to switch it on with activateBus; the
        // report says whether it did.
        bus.flags = sideChain ? 0u : uint32_t(kDefaultActive);
        return kResultOk;
    }
    tresult getRoutingInfo(RoutingInfo&, RoutingInfo&) override { return kNotImplemented; }
    tresult activateBus(int32_t type, int32_t dir, int32_t index, TBool state) override {
        // Notes switching on and ignores switching off, so it tells whether the side chain was
        // ever active.
        if (type == kAudio && dir == kInput && index == 1 && state) sideChainActivated = true;
        return kResultOk;
    }
    tresult setActive(TBool state) override {
#ifdef PROBE_CRASHES_IN_TEARDOWN
        // As a plug-in that frees its buffers twice when switched off.
        if (!state && processed) *static_cast<volatile int*>(nullptr) = 1;
#endif
        (void)state;
        return kResultOk;
    }
    tresult setState(IBStream*) override { return kResultOk; }
    tresult getState(IBStream*) override { return kResultOk; }

    // IAudioProcessor.
    tresult setBusArrangements(SpeakerArrangement* inputs, int32_t numIns,
                               SpeakerArrangement* outputs, int32_t numOuts) override {
        // The counts are tested first, so a shorter array is never read past its end. After a
        // refusal the buses stay as getBusArrangement describes them, and a host that wants stereo
        // must come round to three channels.
        const bool ours = numIns == 2 && numOuts == 1 && inputs[0] == kThreeChannels &&
                          inputs[1] == kSpeakerArrMono && outputs[0] == kThreeChannels;
        return ours ? kResultTrue : kResultFalse;
    }
    tresult getBusArrangement(int32_t dir, int32_t index, SpeakerArrangement& arr) override {
        if (index < 0 || index >= getBusCount(kAudio, dir)) return kInvalidArgument;
        arr = dir == kInput && index == 1 ? kSpeakerArrMono : kThreeChannels;
        return kResultTrue;
    }
    tresult canProcessSampleSize(int32_t size) override {
        // Because 64-bit samples are refused here, process can take channelBuffers32 without
        // looking at the sample size.
        return size == kSample32 ? kResultTrue : kResultFalse;
    }
    uint32_t getLatencySamples() override { return 0; }
    tresult setupProcessing(ProcessSetup& setup) override {
        // Kept apart from the mode that comes with each block, which process checks for itself: a
        // host could set up offline and still send blocks marked otherwise.
        setupMode = setup.processMode;
        return kResultOk;
    }
    tresult setProcessing(TBool) override { return kResultOk; }
    tresult process(ProcessData& data) override {
        // VST 3 hosts may call without samples just to pass on parameter changes. Such a call
        // isn't a block: it is not counted and sets off no misbehaviour.
        if (data.numSamples <= 0) return kResultOk;
        processed = true;
        misbehave();
        ++blocks;
        if (data.processMode != kOffline) ++blocksNotOffline;
        // Copied, because the host's record need not outlast the call. A block without one leaves
        // the last record in place.
        if (data.processContext) lastContext = *data.processContext;
        // The bus counts come first, so that the channel counts are read only from buses that
        // exist. A block with any other layout is counted and its output left untouched.
        if (data.numInputs != 2 || data.numOutputs != 1 ||
            data.inputs[0].numChannels != kChannels || data.inputs[1].numChannels != 1 ||
            data.outputs[0].numChannels != kChannels) {
            ++blocksWithOtherBuses;
            return kResultOk;
        }
        const float* key = data.inputs[1].channelBuffers32[0];
        for (int32_t c = 0; c < kChannels; ++c) {
            const float* in = data.inputs[0].channelBuffers32[c];
            float* out = data.outputs[0].channelBuffers32[c];
            // The one key channel goes to all three outputs: an input of 0.5 with a key of 0.002
            // gives 0.7.
            for (int32_t f = 0; f < data.numSamples; ++f) out[f] = in[f] + kSideChainGain * key[f];
        }
        return kResultOk;
    }
    // Each output sample depends on input of the same moment only, so nothing rings on after the
    // input ends.
    uint32_t getTailSamples() override { return kNoTail; }

    // IEditController.
    tresult setComponentState(IBStream*) override { return kResultOk; }
    int32_t getParameterCount() override { return kParameters; }
    tresult getParameterInfo(int32_t index, ParameterInfo& info) override {
        if (index < 0 || index >= kParameters) return kInvalidArgument;
        info = ParameterInfo{};
        // The id equals the index, which lets the calls below use an id straight as an index into
        // values.
        info.id = ParamID(index);
        copyTitle(info.title, kShapes[index].title);
        copyTitle(info.shortTitle, kShapes[index].title);
        info.stepCount = kShapes[index].stepCount;
        info.flags = kShapes[index].flags;
        return kResultOk;
    }
    tresult getParamStringByValue(ParamID, ParamValue value, String128 text) override {
        char ascii[32];
        // Formats the normalized value for any parameter, so Gain at its start reads "0.50".
        std::snprintf(ascii, sizeof ascii, "%.2f", value);
        copyTitle(text, ascii);
        return kResultOk;
    }
    tresult getParamValueByString(ParamID, TChar*, ParamValue&) override { return kResultFalse; }
    // Plain and normalized values are the same here, for Program too, despite its steps.
    ParamValue normalizedParamToPlain(ParamID, ParamValue value) override { return value; }
    ParamValue plainParamToNormalized(ParamID, ParamValue value) override { return value; }
    ParamValue getParamNormalized(ParamID id) override {
        // An id has no sign, so the upper bound is all that needs checking. An unknown id reads as
        // 0.
        return id < ParamID(kParameters) ? values[id] : 0.0;
    }
    tresult setParamNormalized(ParamID id, ParamValue value) override {
        if (id >= ParamID(kParameters)) return kInvalidArgument;
        // Kept for reading back; the sound doesn't depend on it.
        values[id] = value;
        return kResultOk;
    }
    tresult setComponentHandler(IComponentHandler*) override { return kResultOk; }
    IPlugView* createView(FIDString) override { return nullptr; }

  private:
    // Private, so the object can't be deleted from outside or put on the stack; release is the way
    // it goes.
    ~Probe() = default;

    void writeReport() const {
        std::FILE* report = std::fopen("vst3-probe.txt", "w");
        if (!report) return;
        std::fprintf(report, "setup-mode %d\n", setupMode);
        std::fprintf(report, "blocks %ld\n", blocks);
        std::fprintf(report, "blocks-not-offline %ld\n", blocksNotOffline);
        std::fprintf(report, "blocks-with-other-buses %ld\n", blocksWithOtherBuses);
        std::fprintf(report, "side-chain-activated %d\n", sideChainActivated ? 1 : 0);
        std::fprintf(report, "last-tempo %.17g\n", lastContext.tempo);
        std::fprintf(report, "last-quarters %.17g\n", lastContext.projectTimeMusic);
        std::fprintf(report, "last-samples %lld\n", (long long)lastContext.projectTimeSamples);
        std::fclose(report);
    }

    // Starts at 1 for whoever made the object; createInstance gives that one back.
    uint32_t references = 1;
    bool terminated = false;
    bool processed = false;
    bool sideChainActivated = false;
    // Stays -1 if the host never calls setupProcessing.
    int32_t setupMode = -1;
    long blocks = 0;
    long blocksNotOffline = 0;
    ProcessContext lastContext{};
    long blocksWithOtherBuses = 0;
    ParamValue values[kParameters] = {0.5, 0.0, 0.0, 0.0};
};

class Factory final : public IPluginFactory {
  public:
    tresult queryInterface(const TUID iid, void** obj) override {
        if (same(iid, FUnknown::kIid) || same(iid, IPluginFactory::kIid)) {
            *obj = this;
            // No addRef, because the factory isn't counted: its addRef and release change nothing.
            return kResultOk;
        }
        *obj = nullptr;
        return kNotImplemented;
    }
    // Static: lives as long as the module.
    uint32_t addRef() override { return 1; }
    uint32_t release() override { return 1; }
    tresult getFactoryInfo(PFactoryInfo* info) override {
        *info = PFactoryInfo{};
        std::strcpy(info->vendor, "Ondrel");
        return kResultOk;
    }
    int32_t countClasses() override { return 1; }
    tresult getClassInfo(int32_t index, PClassInfo* info) override {
        if (index != 0) return kInvalidArgument;
        *info = PClassInfo{};
        std::memcpy(info->cid, kClassId.bytes, sizeof kClassId.bytes);
        info->cardinality = 0x7FFFFFFF;
        std::strcpy(info->category, kAudioEffectClass);
        std::strcpy(info->name, "Probe");
        return kResultOk;
    }
    tresult createInstance(FIDString cid, FIDString iid, void** obj) override {
        *obj = nullptr;
        // The class id comes as a char pointer but holds raw bytes, zeros among them, so it is
        // compared as memory and not as text.
        if (std::memcmp(cid, kClassId.bytes, sizeof kClassId.bytes) != 0) return kResultFalse;
        auto* probe = new Probe;
        const tresult result = probe->queryInterface(iid, obj);
        // A new object has a count of 1 and a successful query makes it 2, so this leaves 1 for
        // the host. If the interface is unknown the count drops to 0, the object deletes itself
        // and the host gets null.
        probe->release();
        return result;
    }
};

Factory factory;

}  // namespace

extern "C" {
// Gives the same object on every call. The plain C name is what the host looks up in the module.
__attribute__((visibility("default"))) IPluginFactory* GetPluginFactory() { return &factory; }
// Called by VST 3 hosts on Linux after loading the module, with ModuleExit before they unload it.
// There is nothing to set up or take down, so both just succeed.
__attribute__((visibility("default"))) bool ModuleEntry(void*) { return true; }
__attribute__((visibility("default"))) bool ModuleExit() { return true; }
}
