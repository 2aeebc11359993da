// The VST 3 binding of an effect class: one object that is the component, the audio processor
// and the edit controller, as hosts may combine them. The effect is the VST 2 build's, so the
// VST 3 plug-in sounds the same for the same settings; its parameters come from the effect's
// own description, with a bypass after the last.
#pragma once

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <new>
#include <vector>

#include "BypassFade.h"
#include "EchoTail.h"
#include "ParameterDescription.h"
#include "StateRecord.h"
#include "Utf16Text.h"
#include "Vst3Abi.h"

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

// The processor side works on effect, the controller side on controllerValues. After the
// constructor has copied the first values across, the two meet only through the host, by parameter
// changes and saved states.
template <class Effect>
class Vst3Effect final : public ComponentSide,
                         public IAudioProcessor,
                         public IProcessContextRequirements,
                         public ControllerSide {
  public:
    static constexpr int32_t kNumParams = Effect::kNumParams;
    // The bypass takes the id after the effect's last parameter, so ids 0 to kNumParams index
    // controllerValues directly and anything above is unknown.
    static constexpr ParamID kBypassId = ParamID(kNumParams);
    static constexpr int32_t kMaxOutputs = 2;

    // Main thread: null when memory ran short.
    static Vst3Effect* create() {
        // The constructor cannot report failure, so the object is checked here before anybody
        // holds it. It is handed out with a reference count of 1, which belongs to the caller.
        Vst3Effect* plugin = new (std::nothrow) Vst3Effect;
        if (plugin && !plugin->isComplete()) {
            delete plugin;
            return nullptr;
        }
        return plugin;
    }

    // FUnknown: any thread.
    tresult queryInterface(const TUID iid, void** obj) override {
        if (!obj) return kInvalidArgument;
        *obj = nullptr;
        // Each cast moves the pointer to the base whose function table the caller expects.
        // FUnknown and IPluginBase occur more than once among the bases, so both go to the
        // IComponent one each time, and a host can compare FUnknown pointers to tell whether two
        // interfaces are one object. On kNoInterface the result is null and no reference is added.
        if (FUnknown::kIid.matches(iid) || IPluginBase::kIid.matches(iid) ||
            IComponent::kIid.matches(iid))
            *obj = static_cast<IComponent*>(this);
        else if (IAudioProcessor::kIid.matches(iid))
            *obj = static_cast<IAudioProcessor*>(this);
        else if (IProcessContextRequirements::kIid.matches(iid))
            *obj = static_cast<IProcessContextRequirements*>(this);
        else if (IEditController::kIid.matches(iid))
            *obj = static_cast<IEditController*>(this);
        else
            return kNoInterface;
        addRef();
        return kResultOk;
    }
    uint32_t addRef() override { return references.fetch_add(1) + 1; }
    uint32_t release() override {
        // fetch_sub returns the count before the change, so exactly one thread sees 0 left. left
        // is a local, as no member may be read after delete.
        const uint32_t left = references.fetch_sub(1) - 1;
        if (left == 0) delete this;
        return left;
    }

    // IPluginBase, main thread. A host may initialise the one object both as component and as
    // controller (Ardour does): everything was made with the object, so each call only counts.
    tresult initialize(FUnknown*) override {
        ++initialized;
        return kResultOk;
    }
    tresult terminate() override {
        if (initialized > 0) --initialized;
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
        bus.channelCount = dir == kInput ? 1 : numOutputs;
        copyText(bus.name, dir == kInput ? "Input" : "Output");
        bus.busType = kMain;
        bus.flags = kDefaultActive;
        return kResultOk;
    }
    tresult getRoutingInfo(RoutingInfo&, RoutingInfo&) override { return kNotImplemented; }
    tresult activateBus(int32_t type, int32_t dir, int32_t index, TBool) override {
        // The state is not kept: process goes by the buffers that each call brings.
        return isAudioBus(type, dir, index) ? kResultOk : kInvalidArgument;
    }
    // Not while processing: starting clears the echoes, as a VST 2 host's suspend and resume do.
    tresult setActive(TBool state) override {
        if (state) {
            effect->resume();
        } else {
            effect->suspend();
        }
        fade.settle();
        return kResultOk;
    }

    // IAudioProcessor, main thread unless said otherwise.
    tresult setBusArrangements(SpeakerArrangement* inputs, int32_t numIns,
                               SpeakerArrangement* outputs, int32_t numOuts) override {
        // Only the effect's own arrangement is accepted, and a refusal changes nothing; the host
        // can then ask getBusArrangement for it. The counts and pointers are tested before the
        // arrays are read.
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
    uint32_t getLatencySamples() override { return 0; }
    tresult setupProcessing(ProcessSetup& setup) override {
        if (setup.symbolicSampleSize != kSample32) return kResultFalse;
        // The buffers come first: when prepare fails, the effect keeps its earlier sample rate.
        if (!prepare(setup.sampleRate, setup.maxSamplesPerBlock)) return kOutOfMemory;
        effect->setSampleRate(float(setup.sampleRate));
        return kResultOk;
    }
    tresult setProcessing(TBool) override { return kResultOk; }
    // Any thread: from the stored values.
    uint32_t getTailSamples() override {
        const int64_t tail = effect->tailFrames();
        // The endless mark is tested before the minimum, and a finite tail stops one below
        // kInfiniteTail: 5,000,000,000 frames are reported as 4,294,967,294 and not as endless.
        if (tail == kEndlessTail) return kInfiniteTail;
        return uint32_t(std::min<int64_t>(tail, int64_t(kInfiniteTail) - 1));
    }

    // Audio thread: no allocation, lock or system call. The block is cut at every point of the
    // parameter changes; each piece runs after the values whose points lie at its start.
    tresult process(ProcessData& data) override {
        if (data.symbolicSampleSize != kSample32) return kResultFalse;
        // A state loaded on the main thread reaches the fade here, once, and before the block's
        // points, so a bypass point in this block wins over it. The acquire pairs with the release
        // in setComponentSideState: whoever sees the mark also sees the value stored before it.
        if (bypassMarked.exchange(false, std::memory_order_acquire))
            fade.setBypassed(bypassValue.load(std::memory_order_relaxed));
        PointCursor points(data.inputParameterChanges);
        const int32_t frames = std::max(data.numSamples, 0);
        Buffers io = buffers(data);
        int32_t at = 0;
        // With 256 frames, a capacity of 128 and points at 0, 100 and 300: the point at 0 applies,
        // frames 0 to 99 run, the point at 100 applies, frames 100 to 227 and 228 to 255 run, and
        // the point at 300 is left for the call after the loop. With 0 frames it passes once,
        // running nothing.
        do {
            points.applyUpTo(at, *this);
            const int32_t end = std::min(frames, points.nextOffsetAfter(at));
            for (int32_t from = at; from < end;) {
                const int32_t piece = std::min(end - from, capacity);
                run(io, from, piece);
                from += piece;
            }
            at = end;
        } while (at < frames);
        // Points at or past the block's end hold for the next one.
        points.applyUpTo(std::numeric_limits<int32_t>::max(), *this);
        // Zero marks no channel as silent: an echo may sound while the input is quiet, and a flag
        // left set would let the host skip the output.
        for (int32_t b = 0; b < data.numOutputs && data.outputs; ++b)
            data.outputs[b].silenceFlags = 0;
        return kResultOk;
    }

    // IProcessContextRequirements: the effects keep their own tempo.
    uint32_t getProcessContextRequirements() override { return 0; }

    // IEditController, main thread. Its values are its own: the processor takes the host's
    // changes from process, never from here.
    tresult setComponentState(IBStream* state) override {
        EffectState read;
        StreamSource source(state);
        // The values are stored only after the whole record was read, so a failed read leaves the
        // earlier ones in place. The stream holds the component's state, which has the bypass
        // beside the parameters.
        if (!readState(source, Effect::kUniqueId, kNumParams, read)) return kResultFalse;
        for (int32_t i = 0; i < kNumParams; ++i) controllerValues[i] = read.values[std::size_t(i)];
        controllerValues[kBypassId] = read.bypass ? 1.0 : 0.0;
        return kResultOk;
    }
    int32_t getParameterCount() override { return kNumParams + 1; }
    tresult getParameterInfo(int32_t index, ParameterInfo& info) override {
        if (index < 0 || index > kNumParams) return kInvalidArgument;
        info = ParameterInfo{};
        info.id = ParamID(index);
        info.flags = kCanAutomate;
        info.unitId = 0;
        if (ParamID(index) == kBypassId) {
            copyText(info.title, "Bypass");
            copyText(info.shortTitle, "Bypass");
            // One step makes two values, off and on; the default stays at the 0 that clearing info
            // gave it, which is off.
            info.stepCount = 1;
            info.flags |= kIsBypass;
            return kResultOk;
        }
        const ParameterDescription& p = Effect::kParameters[index];
        copyText(info.title, p.name);
        copyText(info.shortTitle, p.name);
        copyText(info.units, p.label(p.defaultValue));
        // VST 3 counts the steps between values, and the description counts the values: five
        // choices give 4. A 0 means continuous.
        info.stepCount = p.isStepped() ? p.stepCount - 1 : 0;
        info.defaultNormalizedValue = p.defaultValue;
        if (p.kind == ParameterKind::kChoice) info.flags |= kIsList;
        return kResultOk;
    }
    tresult getParamStringByValue(ParamID id, ParamValue value, String128 string) override {
        if (!string || id > kBypassId) return kInvalidArgument;
        if (id == kBypassId) {
            // A String128 parameter arrives as a pointer, so the cast restores the array type from
            // which copyText takes its limit of 128, terminator included.
            copyText(reinterpret_cast<TChar(&)[128]>(*string), value >= 0.5 ? "On" : "Off");
            return kResultOk;
        }
        char text[kParameterTextSize] = {};
        Effect::kParameters[id].display(float(value), text);
        copyText(reinterpret_cast<TChar(&)[128]>(*string), text);
        return kResultOk;
    }
    tresult getParamValueByString(ParamID id, TChar* string, ParamValue& value) override {
        char text[kParameterTextSize];
        // The text must be ASCII and fit kParameterTextSize with its terminator; asciiText also
        // refuses a null string. value is written only on success, here and below.
        if (id > kBypassId || !asciiText(string, text)) return kResultFalse;
        if (id == kBypassId) {
            char folded[kParameterTextSize];
            foldText(text, folded);
            const bool on = std::strcmp(folded, "on") == 0 || std::strcmp(folded, "1") == 0;
            if (!on && std::strcmp(folded, "off") != 0 && std::strcmp(folded, "0") != 0)
                return kResultFalse;
            value = on ? 1.0 : 0.0;
            return kResultOk;
        }
        float v = 0.0f;
        if (!valueForText(Effect::kParameters[id], text, v)) return kResultFalse;
        value = v;
        return kResultOk;
    }
    ParamValue normalizedParamToPlain(ParamID id, ParamValue value) override {
        if (id == kBypassId) return value >= 0.5 ? 1.0 : 0.0;
        // For a stepped parameter the plain value is the step's index, and for a continuous one it
        // is the normalized value itself; an unknown id gives its input back.
        if (id > kBypassId || !Effect::kParameters[id].isStepped()) return value;
        return Effect::kParameters[id].stepOf(float(value));
    }
    ParamValue plainParamToNormalized(ParamID id, ParamValue plain) override {
        if (id == kBypassId) return plain >= 0.5 ? 1.0 : 0.0;
        if (id > kBypassId || !Effect::kParameters[id].isStepped()) return plain;
        const ParameterDescription& p = Effect::kParameters[id];
        // Infinity and NaN become step 0, as a NaN would pass through clamp and its conversion to
        // int32_t is undefined. Otherwise the nearest step counts: with five steps, 2.6 gives step
        // 3 and 9 gives step 4.
        const double step = std::isfinite(plain) ? std::round(plain) : 0.0;
        return p.stepValue(int32_t(std::clamp(step, 0.0, double(p.stepCount - 1))));
    }
    ParamValue getParamNormalized(ParamID id) override {
        return id <= kBypassId ? controllerValues[id].load() : 0.0;
    }
    tresult setParamNormalized(ParamID id, ParamValue value) override {
        if (id > kBypassId) return kInvalidArgument;
        controllerValues[id] = value;
        return kResultOk;
    }
    // The handler is not kept, because the class offers no view and starts no edits of its own to
    // report.
    tresult setComponentHandler(IComponentHandler*) override { return kResultOk; }
    IPlugView* createView(FIDString) override { return nullptr; }

  private:
    struct Buffers {
        float* input;  // null: silence
        float* outputs[kMaxOutputs];
        bool scratchOutput[kMaxOutputs];
    };

    // The points of every parameter's queue, taken in the order of their offsets.
    class PointCursor {
      public:
        // Collects the queues once per block into an array inside the object, so nothing is
        // allocated. Null queues and unknown ids are skipped, and queues beyond one per parameter
        // and bypass are dropped. A null changes means no points.
        explicit PointCursor(IParameterChanges* changes) {
            const int32_t count = changes ? changes->getParameterCount() : 0;
            for (int32_t q = 0; q < count && numQueues < kNumParams + 1; ++q) {
                IParamValueQueue* queue = changes->getParameterData(q);
                if (!queue || queue->getParameterId() > kBypassId) continue;
                queues[numQueues] = {queue, queue->getParameterId(), queue->getPointCount(), 0};
                ++numQueues;
            }
        }
        // Takes points from the head of each queue while they lie at or before offset, and moves
        // next past them, so a point applies once. Of several points at one offset in a queue the
        // last one holds. A failed getPoint stops its queue for this pass.
        void applyUpTo(int32_t offset, Vst3Effect& plugin) {
            for (int32_t q = 0; q < numQueues; ++q) {
                Queue& queue = queues[q];
                int32_t at = 0;
                double value = 0.0;
                while (queue.next < queue.points &&
                       queue.queue->getPoint(queue.next, at, value) == kResultOk && at <= offset) {
                    plugin.applyPoint(queue.id, value);
                    ++queue.next;
                }
            }
        }
        // The first offset of a point still to apply beyond after; INT32_MAX when none.
        int32_t nextOffsetAfter(int32_t after) {
            // Looks at the head of each queue without taking it. The result is at least after + 1,
            // so the loop in process moves forward even if a queue yields an offset already
            // passed.
            int32_t next = std::numeric_limits<int32_t>::max();
            for (int32_t q = 0; q < numQueues; ++q) {
                Queue& queue = queues[q];
                int32_t at = 0;
                double value = 0.0;
                if (queue.next < queue.points &&
                    queue.queue->getPoint(queue.next, at, value) == kResultOk)
                    next = std::min(next, std::max(at, after + 1));
            }
            return next;
        }

      private:
        struct Queue {
            IParamValueQueue* queue;
            ParamID id;
            int32_t points;
            int32_t next;
        };
        Queue queues[kNumParams + 1] = {};
        int32_t numQueues = 0;
    };

    // Returns early when the effect cannot be made, leaving silence and scratch null; create
    // learns of it from isComplete. The defaults passed to prepare give process its buffers even
    // before a host calls setupProcessing.
    Vst3Effect() : effect(new (std::nothrow) Effect(nullptr)) {
        if (!effect || !effect->isComplete()) return;
        numOutputs = std::clamp(effect->getAeffect()->numOutputs, 1, kMaxOutputs);
        for (int32_t i = 0; i < kNumParams; ++i) controllerValues[i] = effect->getParameter(i);
        controllerValues[kBypassId] = 0.0;
        prepare(44100.0, kDefaultBlock);
    }
    ~Vst3Effect() = default;

    bool isComplete() const { return effect && effect->isComplete() && silence && scratch; }

    SpeakerArrangement outputArrangement() const {
        return numOutputs == 2 ? kSpeakerArrStereo : kSpeakerArrMono;
    }

    static bool isAudioBus(int32_t type, int32_t dir, int32_t index) {
        return type == kAudio && (dir == kInput || dir == kOutput) && index == 0;
    }

    bool prepare(double rate, int32_t maxFrames) {
        const int32_t frames = std::max(maxFrames, 1);
        // Allocates only when the size changes or a buffer is absent, so repeated setups with one
        // block size keep the memory. On failure capacity is 0, which frames never equals since it
        // is at least 1, and the next call tries again.
        if (frames != capacity || !silence || !scratch) {
            silence.reset(new (std::nothrow) float[std::size_t(frames)]());
            scratch.reset(new (std::nothrow) float[std::size_t(frames) * kMaxOutputs]);
            capacity = silence && scratch ? frames : 0;
        }
        return fade.prepare(rate, frames) && capacity > 0;
    }

    // The host's buffers where it gives them; silence and scratch where not.
    Buffers buffers(const ProcessData& data) {
        Buffers io{};
        // Only the first channel of the first input bus is used. A host may leave the bus out, so
        // each pointer on the way is tested; a null channel pointer ends up as silence too.
        if (data.numInputs > 0 && data.inputs && data.inputs[0].numChannels > 0 &&
            data.inputs[0].channelBuffers32)
            io.input = data.inputs[0].channelBuffers32[0];
        const bool hasOutputs =
            data.numOutputs > 0 && data.outputs && data.outputs[0].channelBuffers32;
        // An output channel that the host does not give still needs memory for the effect to write
        // to: with a mono buffer for a stereo effect, the second channel goes to scratch and is
        // dropped.
        for (int32_t c = 0; c < numOutputs; ++c) {
            io.outputs[c] = hasOutputs && c < data.outputs[0].numChannels
                                ? data.outputs[0].channelBuffers32[c]
                                : nullptr;
            io.scratchOutput[c] = io.outputs[c] == nullptr;
        }
        return io;
    }

    void run(const Buffers& io, int32_t from, int32_t frames) {
        // Host buffers move on by from, but silence and scratch start afresh for each piece, which
        // is why a piece may not exceed capacity.
        float* in = io.input ? io.input + from : silence.get();
        float* out[kMaxOutputs];
        for (int32_t c = 0; c < numOutputs; ++c)
            out[c] = io.scratchOutput[c] ? scratch.get() + std::size_t(c) * std::size_t(capacity)
                                         : io.outputs[c] + from;
        // Has to come before the effect runs: a host may pass one buffer as input and output, and
        // processReplacing would then have overwritten the input.
        fade.keepInput(in, frames);
        effect->processReplacing(&in, out, frames);
        fade.mix(out, numOutputs, frames);
    }

    // Audio thread: a point's value, stored as setParameter stores a VST 2 host's.
    void applyPoint(ParamID id, double value) {
        if (id == kBypassId) {
            const bool on = value >= 0.5;
            // Stored as well as passed to the fade, so that getComponentSideState saves a bypass
            // set by automation.
            bypassValue.store(on, std::memory_order_relaxed);
            fade.setBypassed(on);
        } else {
            effect->setParameter(int32_t(id), float(value));
        }
    }

    // The component's state, main thread.
    tresult setComponentSideState(IBStream* state) override {
        EffectState read;
        StreamSource source(state);
        if (!readState(source, Effect::kUniqueId, kNumParams, read)) return kResultFalse;
        for (int32_t i = 0; i < kNumParams; ++i)
            effect->setParameter(i, read.values[std::size_t(i)]);
        // process uses the fade on the audio thread, so this only leaves a value and a mark for
        // it. The value goes first: with the release order, process cannot see the mark together
        // with an older value.
        bypassValue.store(read.bypass, std::memory_order_relaxed);
        bypassMarked.store(true, std::memory_order_release);
        return kResultOk;
    }
    tresult getComponentSideState(IBStream* state) override {
        EffectState saved;
        // The values come from the effect and bypassValue, not controllerValues, so the saved
        // state is what the processor holds even if the controller shows something else.
        saved.values.resize(kNumParams);
        for (int32_t i = 0; i < kNumParams; ++i)
            saved.values[std::size_t(i)] = effect->getParameter(i);
        saved.bypass = bypassValue.load(std::memory_order_relaxed);
        return writeAll(state, writeState(Effect::kUniqueId, saved));
    }
    // The controller keeps nothing of its own: every value comes from the component's state.
    tresult setControllerSideState(IBStream*) override { return kResultOk; }
    tresult getControllerSideState(IBStream*) override { return kResultOk; }

    static constexpr int32_t kDefaultBlock = 1024;

    // Starts at 1 for the creator: a queryInterface makes it 2, and the second release after that
    // deletes the object.
    std::atomic<uint32_t> references{1};
    int32_t initialized = 0;
    std::unique_ptr<Effect> effect;
    int32_t numOutputs = 1;
    BypassFade fade;
    std::unique_ptr<float[]> silence;
    std::unique_ptr<float[]> scratch;  // kMaxOutputs channels of capacity frames
    int32_t capacity = 0;
    // The bypass as the host last set it (a point or a state); a state marks it for the next
    // block.
    std::atomic<bool> bypassValue{false};
    std::atomic<bool> bypassMarked{false};
    std::atomic<double> controllerValues[kNumParams + 1] = {};
};

}  // namespace ondrel::vst3
