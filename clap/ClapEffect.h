// The CLAP binding of an effect class: the host's calls turned into the operations of the
// effect's PluginCore. It translates CLAP's calls, events, buffers and grid (ClapGrid.h); the
// parameters, texts, bypass, block loop and state are the core's.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include "ClapAbi.h"
#include "ClapGrid.h"
#include "ClapGui.h"
#include "ClapPresets.h"
#include "EchoTail.h"
#include "EditQueue.h"
#include "FormatTexts.h"
#include "PluginCore.h"

namespace ondrel::clap {

template <class Effect, const PluginDescriptor& Descriptor>
class ClapEffect {
  public:
    // Any thread; no host call may be made here. Null when memory ran short.
    static const Plugin* create(const Host* host) {
        std::unique_ptr<PluginCore> core = PluginCore::create<Effect>();
        if (!core) return nullptr;
        ClapEffect* self = new (std::nothrow) ClapEffect(std::move(core), host);
        return self ? &self->plugin : nullptr;
    }

    // For the entry: the factory that lists this effect's presets.
    static const PresetDiscoveryFactory* presetDiscovery() {
        return &FactoryPresetProvider<Effect, Descriptor>::kFactory;
    }

  private:
    using Edits = EditQueue<Effect::kDescription.numParameters>;
    using Gui = ClapGui<Effect, ClapEffect>;
    friend Gui;

    ClapEffect(std::unique_ptr<PluginCore> made, const Host* host)
        : host(host), core(std::move(made)), gui(host, *core, edits) {
        plugin.desc = &Descriptor;
        plugin.pluginData = this;
        plugin.init = [](const Plugin*) { return true; };
        plugin.destroy = [](const Plugin* p) { delete &self(p); };
        plugin.activate = activate;
        plugin.deactivate = [](const Plugin* p) { self(p).core->deactivate(); };
        plugin.startProcessing = [](const Plugin*) { return true; };
        plugin.stopProcessing = [](const Plugin*) {};
        plugin.reset = [](const Plugin* p) { self(p).core->reset(); };
        plugin.process = process;
        plugin.getExtension = extension;
        plugin.onMainThread = [](const Plugin*) {};
    }

    static ClapEffect& self(const Plugin* p) { return *static_cast<ClapEffect*>(p->pluginData); }
    static Gui& guiOf(const Plugin* p) { return self(p).gui; }
    const ParameterDescription& parameter(int32_t position) const {
        return core->parameter(position);
    }

    // Main thread: the only place that allocates. A host that gives no longest block gets the
    // core's default, and longer blocks are cut to it.
    static bool activate(const Plugin* p, double rate, uint32_t, uint32_t maxFrames) {
        PluginCore& core = *self(p).core;
        const uint32_t longest = maxFrames > 0 ? maxFrames : PluginCore::kDefaultMaxFrames;
        if (!core.prepare(rate, int32_t(std::min<uint32_t>(longest, INT32_MAX)))) return false;
        core.activate();
        return true;
    }

    // The parameter events of a block in their order, each turned into the effect's value by
    // this format's grid; other events, unknown ids and values that are not finite are skipped.
    class EventChanges final : public ChangeSource {
      public:
        explicit EventChanges(const InputEvents* events)
            : events(events), count(events ? events->size(events) : 0) {}
        int32_t nextFrame() override {
            for (; next < count; ++next) {
                const EventHeader* event = events->get(events, next);
                if (event && event->spaceId == kCoreEventSpace && event->type == kEventParamValue &&
                    event->size >= sizeof(EventParamValue))
                    return int32_t(std::min<uint32_t>(event->time, INT32_MAX - 1));
            }
            return kNone;
        }
        void applyNext(PluginCore& core) override {
            if (nextFrame() == kNone) return;
            EventParamValue change;
            std::memcpy(&change, events->get(events, next++), sizeof change);
            const int32_t position = core.positionOf(change.paramId);
            float value = 0.0f;
            if (position >= 0 && effectValue(core.parameter(position), change.value, value))
                core.setValue(position, value);
        }

      private:
        const InputEvents* events;
        uint32_t count;
        uint32_t next = 0;
    };

    // The host's tempo for a block: the transport at its first frame, else its first transport
    // event; 0 for a free-running host.
    static double hostTempo(const Process& process) {
        const EventTransport* transport = process.transport;
        const InputEvents* events = process.inEvents;
        const uint32_t count = !transport && events ? events->size(events) : 0;
        for (uint32_t e = 0; e < count && !transport; ++e) {
            const EventHeader* event = events->get(events, e);
            if (event && event->spaceId == kCoreEventSpace && event->type == kEventTransport &&
                event->size >= sizeof(EventTransport))
                transport = reinterpret_cast<const EventTransport*>(event);
        }
        return transport && (transport->flags & kTransportHasTempo) ? transport->tempo : 0.0;
    }

    // The edits made in the editor so far, told to the host as its output events, and the
    // values handed to the core as changes at the start of the block. Audio thread, or flush.
    void sendEdits(const OutputEvents* out) {
        edits.drain([&](const typename Edits::Edit& edit) {
            const uint32_t id = core->idOf(edit.position);
            if (edit.kind == Edits::Kind::kValue) {
                const ParameterDescription& p = parameter(edit.position);
                core->setValue(edit.position, edit.value);
                EventParamValue event{};
                event.header = {sizeof event, 0, kCoreEventSpace, kEventParamValue, kEventIsLive};
                event.paramId = id;
                event.noteId = -1;
                event.portIndex = event.channel = event.key = -1;
                event.value = plainValue(p, edit.value);
                if (out) out->tryPush(out, &event.header);
            } else {
                const EventParamGesture event{
                    {sizeof(EventParamGesture), 0, kCoreEventSpace,
                     edit.kind == Edits::Kind::kBegin ? kEventParamGestureBegin
                                                      : kEventParamGestureEnd,
                     kEventIsLive},
                    id};
                if (out) out->tryPush(out, &event.header);
            }
        });
    }

    // Audio thread; no allocation, lock or system call.
    static int32_t process(const Plugin* p, const Process* process) {
        ClapEffect& s = self(p);
        s.sendEdits(process->outEvents);
        s.core->setHostTempo(hostTempo(*process));
        EventChanges changes(process->inEvents);
        AudioBlock block;
        block.frames = int32_t(std::min<uint32_t>(process->framesCount, INT32_MAX));
        if (process->audioInputsCount > 0 && process->audioInputs) {
            block.inputs = process->audioInputs[0].data32;
            block.numInputs = int32_t(process->audioInputs[0].channelCount);
        }
        AudioBuffer* output = process->audioOutputsCount > 0 ? process->audioOutputs : nullptr;
        if (output) {
            block.outputs = output->data32;
            block.numOutputs = int32_t(output->channelCount);
        }
        const uint64_t silent = s.core->process(block, changes);
        if (output) output->constantMask = silent;
        return kProcessContinue;
    }

    static const void* extension(const Plugin*, const char* id) {
        if (const void* gui = Gui::extension(id)) return gui;
        if (std::strcmp(id, kAudioPortsId) == 0) return &kAudioPorts;
        if (std::strcmp(id, kParamsId) == 0) return &kParams;
        if (std::strcmp(id, kStateId) == 0) return &kState;
        if (std::strcmp(id, kLatencyId) == 0) return &kLatency;
        if (std::strcmp(id, kTailId) == 0) return &kTail;
        if (isPresetLoadId(id)) return &kPresetLoad;
        return nullptr;
    }

    static constexpr PluginPresetLoad kPresetLoad{
        [](const Plugin* p, uint32_t kind, const char* location, const char* key) {
            return loadFactoryPreset(*self(p).core, self(p).host, kind, location, key);
        }};

    // Audio ports: one mono input, one output with the effect's channels. No in-place pair.
    static uint32_t portCount(const Plugin*, bool) { return 1; }
    static bool portInfo(const Plugin*, uint32_t index, bool isInput, AudioPortInfo* info) {
        if (index != 0) return false;
        const uint32_t channels =
            uint32_t(isInput ? Effect::kDescription.numInputs : Effect::kDescription.numOutputs);
        *info = AudioPortInfo{};
        info->id = 0;
        std::strcpy(info->name, isInput ? "Input" : "Output");
        info->flags = kAudioPortIsMain;
        info->channelCount = channels;
        info->portType = channels == 1 ? kPortMono : kPortStereo;
        info->inPlacePair = kInvalidId;
        return true;
    }
    static constexpr PluginAudioPorts kAudioPorts{portCount, portInfo};

    // Params: the core's, by position.
    static uint32_t paramCount(const Plugin* p) { return uint32_t(self(p).core->numParameters()); }

    static bool paramInfo(const Plugin* p, uint32_t index, ParamInfo* info) {
        const PluginCore& core = *self(p).core;
        if (index >= uint32_t(core.numParameters())) return false;
        const int32_t position = int32_t(index);
        const ParameterDescription& desc = core.parameter(position);
        *info = ParamInfo{};
        info->id = core.idOf(position);
        info->flags = kParamIsAutomatable;
        if (desc.isStepped()) info->flags |= kParamIsStepped;
        if (desc.kind == ParameterKind::kChoice) info->flags |= kParamIsEnum;
        if (position == core.bypassPosition()) info->flags |= kParamIsBypass;
        writeTitle(desc, info->name, kNameSize);
        info->minValue = minPlain(desc);
        info->maxValue = maxPlain(desc);
        info->defaultValue = plainValue(desc, desc.defaultValue);
        return true;
    }

    static bool paramValue(const Plugin* p, uint32_t id, double* value) {
        const PluginCore& core = *self(p).core;
        const int32_t position = core.positionOf(id);
        if (position < 0 || !value) return false;
        *value = plainValue(core.parameter(position), core.value(position));
        return true;
    }

    static bool valueToText(const Plugin* p, uint32_t id, double plain, char* text,
                            uint32_t capacity) {
        const PluginCore& core = *self(p).core;
        const int32_t position = core.positionOf(id);
        if (!text || capacity == 0 || position < 0) return false;
        // A value that is not finite shows as the end it reads as (NaN as the lowest).
        const ParameterDescription& parameter = core.parameter(position);
        float value = 0.0f;
        effectValue(parameter,
                    std::isfinite(plain) ? plain : plain > 0.0 ? maxPlain(parameter)
                                                               : minPlain(parameter),
                    value);
        writeValueText(parameter, value, text, capacity);
        return true;
    }

    static bool textToValue(const Plugin* p, uint32_t id, const char* text, double* plain) {
        const PluginCore& core = *self(p).core;
        const int32_t position = core.positionOf(id);
        float value = 0.0f;
        if (!text || !plain || position < 0 || !valueForText(core.parameter(position), text, value))
            return false;
        *plain = plainValue(core.parameter(position), value);
        return true;
    }

    // Never while process runs: the events are stored, and the engine takes them at once.
    static void flush(const Plugin* p, const InputEvents* in, const OutputEvents* out) {
        self(p).sendEdits(out);
        PluginCore& core = *self(p).core;
        EventChanges changes(in);
        while (changes.nextFrame() != ChangeSource::kNone) changes.applyNext(core);
        core.flush();
    }

    static constexpr PluginParams kParams{paramCount,  paramInfo,   paramValue,
                                          valueToText, textToValue, flush};

    // State: the core's record. Main thread; a load hands its values over as one change.
    static bool save(const Plugin* p, const OutputStream* stream) {
        const std::vector<uint8_t> bytes = self(p).core->saveState();
        for (std::size_t done = 0; done < bytes.size();) {
            const int64_t written = stream->write(stream, bytes.data() + done, bytes.size() - done);
            if (written <= 0) return false;
            done += std::size_t(written);
        }
        return true;
    }

    class StreamSource final : public ByteSource {
      public:
        explicit StreamSource(const InputStream* stream) : stream(stream) {}
        int64_t read(void* buffer, int64_t size) override {
            return stream->read(stream, buffer, uint64_t(size));
        }

      private:
        const InputStream* stream;
    };

    static bool load(const Plugin* p, const InputStream* stream) {
        StreamSource source(stream);
        return self(p).core->loadState(source);
    }

    static constexpr PluginState kState{save, load};

    static constexpr PluginLatency kLatency{
        [](const Plugin* p) { return self(p).core->latency(); }};

    // How long the echoes at the current settings stay at -90 dB or above; a feedback that never
    // lets them fall (kEndlessTail) is an endless tail.
    static uint32_t tail(const Plugin* p) {
        const int64_t frames = self(p).core->tailFrames();
        return frames == kEndlessTail || frames >= int64_t(kInfiniteTail) ? kInfiniteTail
                                                                          : uint32_t(frames);
    }
    static constexpr PluginTail kTail{tail};

    Plugin plugin{};
    const Host* host;
    std::unique_ptr<PluginCore> core;
    Edits edits;
    Gui gui;
};

}  // namespace ondrel::clap
