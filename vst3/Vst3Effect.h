// The VST 3 binding of an effect class: one object that is the component, the audio processor
// and the edit controller, as hosts may combine them, in front of the effect's PluginCore. It
// translates VST 3's calls, buffers and grid (Vst3Grid.h); the parameters, texts, bypass, block
// loop and state are the core's.
#pragma once

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <new>
#include <vector>

#include "Counted.h"
#include "EchoTail.h"
#include "FormatTexts.h"
#include "PluginCore.h"
#include "Utf16Text.h"
#include "Vst3Abi.h"
#include "Vst3Grid.h"
#include "Vst3ProgramList.h"
#include "Vst3View.h"

namespace ondrel::vst3 {

// IComponent and IEditController both name a setState and a getState; these two give each
// interface's pair a name of its own.
class ComponentSide : public IComponent {
  public:
    // With both interfaces in one class, a single setState would override both, and the
    // component's state could not be told from the controller's; final keeps each pair bound to
    // its own side.
    tresult setState(IBStream* state) final { return setComponentSideState(state); }
    tresult getState(IBStream* state) final { return getComponentSideState(state); }

  protected:
    ~ComponentSide() = default;
    virtual tresult setComponentSideState(IBStream* state) = 0;
    virtual tresult getComponentSideState(IBStream* state) = 0;
};

class ControllerSide : public IEditController {
  public:
    tresult setState(IBStream* state) final { return setControllerSideState(state); }
    tresult getState(IBStream* state) final { return getControllerSideState(state); }

  protected:
    ~ControllerSide() = default;
    virtual tresult setControllerSideState(IBStream* state) = 0;
    virtual tresult getControllerSideState(IBStream* state) = 0;
};

// Reads a host's stream for readState: a stream may hand out fewer bytes than asked.
class StreamSource final : public ByteSource {
  public:
    explicit StreamSource(IBStream* stream) : stream(stream) {}
    // The limit of 1 << 20 keeps the request within the int32_t that the stream takes: a size of
    // 3,000,000 asks for 1,048,576 bytes. A null stream or a failed read gives 0, and a count
    // outside 0 to ask is clamped.
    int64_t read(void* buffer, int64_t size) override {
        int32_t done = 0;
        const int32_t ask = int32_t(std::min<int64_t>(size, 1 << 20));
        if (!stream || stream->read(buffer, ask, &done) != kResultOk) return 0;
        return std::clamp<int64_t>(done, 0, ask);
    }

  private:
    // Borrowed: no reference is taken, so the source must not outlive the call that was given the
    // stream.
    IBStream* stream;
};

// Repeats write until all bytes are taken, since a stream may accept a part: of 100 bytes with 60
// written, the next call starts at byte 60 and offers 40. A call that fails or writes nothing ends
// it with kResultFalse; without the test for done <= 0 the loop could turn forever.
inline tresult writeAll(IBStream* stream, std::vector<uint8_t> bytes) {
    if (!stream) return kInvalidArgument;
    std::size_t written = 0;
    while (written < bytes.size()) {
        int32_t done = 0;
        if (stream->write(bytes.data() + written, int32_t(bytes.size() - written), &done) !=
                kResultOk ||
            done <= 0)
            return kResultFalse;
        written += std::size_t(done);
    }
    return kResultOk;
}

template <class Effect>
class Vst3Effect final : public Counted<ComponentSide, IAudioProcessor, IProcessContextRequirements,
                                        ControllerSide, FactoryProgramList<Effect>> {
  public:
    // Main thread: null when memory ran short.
    static Vst3Effect* create() {
        std::unique_ptr<PluginCore> core = PluginCore::create<Effect>();
        if (!core) return nullptr;
        return new (std::nothrow) Vst3Effect(std::move(core));
    }

    // FUnknown: any thread.
    tresult queryInterface(const TUID iid, void** obj) override {
        if (!obj) return kInvalidArgument;
        *obj = nullptr;
        if (FUnknown::kIid.matches(iid) || IPluginBase::kIid.matches(iid) ||
            IComponent::kIid.matches(iid))
            *obj = static_cast<IComponent*>(this);
        else if (IAudioProcessor::kIid.matches(iid))
            *obj = static_cast<IAudioProcessor*>(this);
        else if (IProcessContextRequirements::kIid.matches(iid))
            *obj = static_cast<IProcessContextRequirements*>(this);
        else if (IEditController::kIid.matches(iid))
            *obj = static_cast<IEditController*>(this);
        else if (IUnitInfo::kIid.matches(iid))
            *obj = static_cast<IUnitInfo*>(this);
        else
            return kNoInterface;
        this->addRef();
        return kResultOk;
    }

    // IPluginBase, main thread. A host may initialise the one object both as component and as
    // controller (Ardour does): everything was made with the object, so each call only counts.
    // The first context is kept until the last terminate: an editor may find the host's run
    // loop there.
    tresult initialize(FUnknown* context) override {
        if (context && !host.context) {
            context->addRef();
            host.context = context;
        }
        ++initialized;
        return kResultOk;
    }
    tresult terminate() override {
        if (initialized > 0 && --initialized == 0) host.forgetContext();
        return kResultOk;
    }

    // IComponent, main thread.
    tresult getControllerClassId(TUID) override { return kResultFalse; }  // the object is one
    tresult setIoMode(int32_t) override { return kNotImplemented; }
    int32_t getBusCount(int32_t type, int32_t dir) override {
        return type == kAudio && (dir == kInput || dir == kOutput) ? 1 : 0;
    }
    tresult getBusInfo(int32_t type, int32_t dir, int32_t index, BusInfo& bus) override {
        if (!isAudioBus(type, dir, index)) return kInvalidArgument;
        bus = BusInfo{};
        bus.mediaType = kAudio;
        bus.direction = dir;
        bus.channelCount = dir == kInput ? kDescription.numInputs : kDescription.numOutputs;
        copyText(bus.name, dir == kInput ? "Input" : "Output");
        bus.busType = kMain;
        bus.flags = kDefaultActive;
        return kResultOk;
    }
    tresult getRoutingInfo(RoutingInfo&, RoutingInfo&) override { return kNotImplemented; }
    tresult activateBus(int32_t type, int32_t dir, int32_t index, TBool) override {
        return isAudioBus(type, dir, index) ? kResultOk : kInvalidArgument;
    }
    // Not while processing: starting clears the echoes, as a VST 2 host's suspend and resume do.
    tresult setActive(TBool state) override {
        if (state)
            core->activate();
        else
            core->deactivate();
        return kResultOk;
    }

    // IAudioProcessor, main thread unless said otherwise.
    tresult setBusArrangements(SpeakerArrangement* inputs, int32_t numIns,
                               SpeakerArrangement* outputs, int32_t numOuts) override {
        const bool ours = numIns == 1 && numOuts == 1 && inputs && outputs &&
                          inputs[0] == kSpeakerArrMono && outputs[0] == outputArrangement();
        return ours ? kResultTrue : kResultFalse;
    }
    tresult getBusArrangement(int32_t dir, int32_t index, SpeakerArrangement& arr) override {
        if (index != 0 || (dir != kInput && dir != kOutput)) return kInvalidArgument;
        arr = dir == kInput ? kSpeakerArrMono : outputArrangement();
        return kResultTrue;
    }
    tresult canProcessSampleSize(int32_t size) override {
        return size == kSample32 ? kResultTrue : kResultFalse;
    }
    uint32_t getLatencySamples() override { return core->latency(); }
    tresult setupProcessing(ProcessSetup& setup) override {
        if (setup.symbolicSampleSize != kSample32) return kResultFalse;
        return core->prepare(setup.sampleRate, setup.maxSamplesPerBlock) ? kResultOk : kOutOfMemory;
    }
    tresult setProcessing(TBool) override { return kResultOk; }
    // Any thread: from the stored values.
    uint32_t getTailSamples() override {
        const int64_t tail = core->tailFrames();
        if (tail == kEndlessTail) return kInfiniteTail;
        return uint32_t(std::min<int64_t>(tail, int64_t(kInfiniteTail) - 1));
    }

    // Audio thread: no allocation, lock or system call. A block without buffers hands the
    // parameter changes over.
    tresult process(ProcessData& data) override {
        if (data.symbolicSampleSize != kSample32) return kResultFalse;
        const ProcessContext* context = data.processContext;
        core->setHostTempo(
            context && (context->state & ProcessContext::kTempoValid) ? context->tempo : 0.0);
        PointChanges points(data.inputParameterChanges, *core);
        AudioBlock block;
        block.frames = std::max(data.numSamples, 0);
        if (data.numInputs > 0 && data.inputs && data.inputs[0].channelBuffers32) {
            block.inputs = data.inputs[0].channelBuffers32;
            block.numInputs = data.inputs[0].numChannels;
        }
        const bool hasOutputs =
            data.numOutputs > 0 && data.outputs && data.outputs[0].channelBuffers32;
        if (hasOutputs) {
            block.outputs = data.outputs[0].channelBuffers32;
            block.numOutputs = data.outputs[0].numChannels;
        }
        const uint64_t silent = core->process(block, points);
        if (hasOutputs) data.outputs[0].silenceFlags = silent;
        return kResultOk;
    }

    // IProcessContextRequirements: the tempo, for Host Tempo.
    uint32_t getProcessContextRequirements() override {
        return IProcessContextRequirements::kNeedTempo;
    }

    // IEditController, main thread. Its values are its own, as VST 3 hosts show them: the
    // processor takes the host's changes from process, never from here.
    tresult setComponentState(IBStream* state) override {
        EffectState read;
        StreamSource source(state);
        if (!readState(source, kDescription, read)) return kResultFalse;
        for (int32_t i = 0; i < kNumEffectParams; ++i)
            controllerValues[i] = hostValue(core->parameter(i), read.values[std::size_t(i)]);
        controllerValues[kNumEffectParams] = read.bypass ? 1.0 : 0.0;
        return kResultOk;
    }
    // The core's parameters, then the preset selector.
    int32_t getParameterCount() override { return core->numParameters() + 1; }
    tresult getParameterInfo(int32_t position, ParameterInfo& info) override {
        if (position == core->numParameters()) {
            Selector::describe(info);
            return kResultOk;
        }
        if (position < 0 || position >= core->numParameters()) return kInvalidArgument;
        const ParameterDescription& p = core->parameter(position);
        info = ParameterInfo{};
        info.id = core->idOf(position);
        info.flags = kCanAutomate;
        if (position == core->bypassPosition())
            info.flags |= kIsBypass;
        else if (p.kind == ParameterKind::kChoice)
            info.flags |= kIsList;
        char text[kParameterTextSize];
        writeTitle(p, text, sizeof text);
        copyText(info.title, text);
        copyText(info.shortTitle, text);
        writeUnit(p, text, sizeof text);
        copyText(info.units, text);
        info.stepCount = stepCountOf(p);
        info.defaultNormalizedValue = hostValue(p, p.defaultValue);
        info.unitId = 0;
        return kResultOk;
    }
    // A value that is not finite shows as the end it reads as (NaN as the lowest).
    tresult getParamStringByValue(ParamID id, ParamValue value, String128 string) override {
        if (Selector::is(id)) return Selector::text(value, string);
        const int32_t position = core->positionOf(id);
        if (!string || position < 0) return kInvalidArgument;
        float v = 0.0f;
        effectValue(core->parameter(position), std::isfinite(value) ? value : double(value > 0.0),
                    v);
        char text[2 * kParameterTextSize];
        writeValueText(core->parameter(position), v, text, sizeof text);
        copyText(reinterpret_cast<TChar(&)[128]>(*string), text);
        return kResultOk;
    }
    tresult getParamValueByString(ParamID id, TChar* string, ParamValue& value) override {
        if (Selector::is(id)) return Selector::valueOfText(string, value);
        const int32_t position = core->positionOf(id);
        char text[kParameterTextSize];
        if (position < 0 || !asciiText(string, text)) return kResultFalse;
        float v = 0.0f;
        if (!valueForText(core->parameter(position), text, v)) return kResultFalse;
        value = hostValue(core->parameter(position), v);
        return kResultOk;
    }
    ParamValue normalizedParamToPlain(ParamID id, ParamValue value) override {
        if (Selector::is(id)) return std::max(Selector::presetOf(value), 0);
        const int32_t position = core->positionOf(id);
        float v = 0.0f;
        if (position < 0 || !effectValue(core->parameter(position), value, v)) return 0.0;
        const ParameterDescription& p = core->parameter(position);
        return p.isStepped() ? p.stepOf(v) : v;
    }
    ParamValue plainParamToNormalized(ParamID id, ParamValue plain) override {
        if (Selector::is(id) && std::isfinite(plain))
            return Selector::valueOf(
                int32_t(std::clamp(std::round(plain), 0.0, double(Selector::count()))));
        const int32_t position = core->positionOf(id);
        if (position < 0 || !std::isfinite(plain)) return 0.0;
        const ParameterDescription& p = core->parameter(position);
        if (!p.isStepped()) return std::clamp(plain, 0.0, 1.0);
        const double step = std::clamp(std::round(plain), 0.0, double(stepCountOf(p)));
        return step / double(stepCountOf(p));
    }
    ParamValue getParamNormalized(ParamID id) override {
        if (Selector::is(id)) return selectorValue.load();
        const int32_t position = core->positionOf(id);
        return position < 0 ? 0.0 : controllerValues[position].load();
    }
    // A value that is not finite is dropped; one outside 0..1 is clamped.
    tresult setParamNormalized(ParamID id, ParamValue value) override {
        if (Selector::is(id)) return selectPreset(value);
        const int32_t position = core->positionOf(id);
        if (position < 0) return kInvalidArgument;
        if (!std::isfinite(value)) return kResultFalse;
        controllerValues[position] = std::clamp(value, 0.0, 1.0);
        return kResultOk;
    }
    // The editor's edits go to the handler; its view keeps the object while it lives.
    tresult setComponentHandler(IComponentHandler* handler) override {
        if (handler) handler->addRef();
        if (host.handler) host.handler->release();
        host.handler = handler;
        return kResultOk;
    }
    IPlugView* createView(FIDString name) override {
        if (!name || std::strcmp(name, kEditorViewType) != 0) return nullptr;
        return vst3::createView<Effect>(*static_cast<IComponent*>(this), *core, controllerValues,
                                        host);
    }

  private:
    using Selector = PresetSelector<Effect>;
    static constexpr const EffectDescription& kDescription = Effect::kDescription;
    static constexpr int32_t kNumEffectParams = kDescription.numParameters;
    // Where PointChanges keeps the selector's points, past the core's positions.
    static constexpr int32_t kSelectorPosition = kNumEffectParams + 1;

    // The controller shows the preset's values as its own; the processor loads the preset when
    // the host's point reaches it. No restartComponent: Ardour 7.3 never returns from one made
    // inside its own setParamNormalized.
    tresult selectPreset(ParamValue value) {
        const int32_t preset = Selector::presetOf(value);
        if (preset < 0) return kResultFalse;
        selectorValue = std::clamp(value, 0.0, 1.0);
        for (int32_t i = 0; i < kNumEffectParams; ++i)
            if (!kDescription.presetKeeps(i))
                controllerValues[i] =
                    hostValue(core->parameter(i), kDescription.presetValue(preset, i));
        return kResultOk;
    }

    // The points of every parameter's queue, in the order of their offsets, each turned into
    // the effect's value by this format's grid; a point that is not finite is dropped.
    class PointChanges final : public ChangeSource {
      public:
        PointChanges(IParameterChanges* changes, const PluginCore& core) {
            const int32_t count = changes ? changes->getParameterCount() : 0;
            for (int32_t q = 0; q < count && numQueues < kNumEffectParams + 2; ++q) {
                IParamValueQueue* queue = changes->getParameterData(q);
                if (!queue) continue;
                const int32_t position = Selector::is(queue->getParameterId())
                                             ? kSelectorPosition
                                             : core.positionOf(queue->getParameterId());
                if (position < 0) continue;
                queues[numQueues] = {queue, position, queue->getPointCount(), 0, kNone, 0.0};
                load(queues[numQueues]);
                ++numQueues;
            }
        }
        int32_t nextFrame() override {
            int32_t next = kNone;
            for (int32_t q = 0; q < numQueues; ++q) next = std::min(next, queues[q].at);
            return next;
        }
        void applyNext(PluginCore& core) override {
            Queue* first = nullptr;
            for (int32_t q = 0; q < numQueues; ++q)
                if (queues[q].at != kNone && (!first || queues[q].at < first->at))
                    first = &queues[q];
            if (!first) return;
            float v = 0.0f;
            if (first->position == kSelectorPosition)
                core.effect().loadPreset(Selector::presetOf(first->value));
            else if (effectValue(core.parameter(first->position), first->value, v))
                core.setValue(first->position, v);
            ++first->next;
            load(*first);
        }

      private:
        struct Queue {
            IParamValueQueue* queue;
            int32_t position;
            int32_t points;
            int32_t next;
            int32_t at;  // the next point's offset, kNone when none is left
            double value;
        };
        static void load(Queue& queue) {
            int32_t offset = 0;
            double value = 0.0;
            if (queue.next < queue.points &&
                queue.queue->getPoint(queue.next, offset, value) == kResultOk) {
                queue.at = std::max(offset, 0);
                queue.value = value;
            } else {
                queue.at = kNone;
            }
        }
        Queue queues[kNumEffectParams + 2];  // the first numQueues are in use
        int32_t numQueues = 0;
    };

    explicit Vst3Effect(std::unique_ptr<PluginCore> made) : core(std::move(made)) {
        for (int32_t position = 0; position < core->numParameters(); ++position)
            controllerValues[position] =
                hostValue(core->parameter(position), core->value(position));
    }
    ~Vst3Effect() override {
        if (host.handler) host.handler->release();
        host.forgetContext();
    }

    static SpeakerArrangement outputArrangement() {
        return kDescription.numOutputs == 2 ? kSpeakerArrStereo : kSpeakerArrMono;
    }

    static bool isAudioBus(int32_t type, int32_t dir, int32_t index) {
        return type == kAudio && (dir == kInput || dir == kOutput) && index == 0;
    }

    // The component's state, main thread.
    tresult setComponentSideState(IBStream* state) override {
        StreamSource source(state);
        return core->loadState(source) ? kResultOk : kResultFalse;
    }
    tresult getComponentSideState(IBStream* state) override {
        return writeAll(state, core->saveState());
    }
    // The controller keeps nothing of its own: every value comes from the component's state.
    tresult setControllerSideState(IBStream*) override { return kResultOk; }
    tresult getControllerSideState(IBStream*) override { return kResultOk; }

    int32_t initialized = 0;
    std::unique_ptr<PluginCore> core;
    std::atomic<double> controllerValues[kNumEffectParams + 1] = {};
    HostObjects host;
    std::atomic<double> selectorValue{0.0};
};

}  // namespace ondrel::vst3
