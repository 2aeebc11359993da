// The CLAP binding of an effect class: the host's calls turned into the effect's own operations.
// The effect is the VST build's, so the CLAP plug-in sounds the same for the same settings.
// Parameter ids are the effect's indices, then one bypass; every value reaches the effect
// through setParameter, which stores it and marks it for the next block.
#pragma once

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <new>
#include <vector>

#include "BypassFade.h"
#include "ClapAbi.h"
#include "EchoTail.h"
#include "ParameterTexts.h"
#include "PlainValue.h"
#include "StateRecord.h"

namespace ondrel::clap {

template <class Effect, const PluginDescriptor& Descriptor>
class ClapEffect {
  public:
    static constexpr uint32_t kNumParams = uint32_t(Effect::kNumParams);
    static constexpr uint32_t kBypassId = kNumParams;

    // Any thread; no host call may be made here. Null when memory ran short.
    static const Plugin* create(const Host*) {
        ClapEffect* self = new (std::nothrow) ClapEffect;
        if (!self) return nullptr;
        self->effect = new (std::nothrow) Effect(nullptr);
        if (!self->effect || !self->effect->isComplete()) {
            destroy(&self->plugin);
            return nullptr;
        }
        self->numOutputs = uint32_t(self->effect->getAeffect()->numOutputs);
        return &self->plugin;
    }

  private:
    static constexpr uint32_t kMaxOutputs = 2;

    ClapEffect() {
        plugin.desc = &Descriptor;
        plugin.pluginData = this;
        plugin.init = [](const Plugin*) { return true; };
        plugin.destroy = destroy;
        plugin.activate = activate;
        plugin.deactivate = [](const Plugin* p) { self(p).effect->suspend(); };
        plugin.startProcessing = [](const Plugin*) { return true; };
        plugin.stopProcessing = [](const Plugin*) {};
        plugin.reset = reset;
        plugin.process = process;
        plugin.getExtension = extension;
        plugin.onMainThread = [](const Plugin*) {};
    }

    static ClapEffect& self(const Plugin* p) { return *static_cast<ClapEffect*>(p->pluginData); }

    static const ParameterDescription& parameter(uint32_t id) { return Effect::kParameters[id]; }

    static void destroy(const Plugin* p) {
        ClapEffect* s = &self(p);
        delete s->effect;
        delete s;
    }

    // Main thread: the only place that allocates, for the bypass's copy of the input.
    static bool activate(const Plugin* p, double rate, uint32_t, uint32_t maxFrames) {
        ClapEffect& s = self(p);
        const int32_t longest = int32_t(std::min<uint32_t>(maxFrames, INT32_MAX));
        if (!s.fade.prepare(rate, longest)) return false;
        s.longestPiece = longest;
        s.effect->setSampleRate(float(rate));
        s.effect->setBlockSize(s.longestPiece);
        s.effect->resume();
        // Nothing plays yet: the output starts as the bypass says, without a fade.
        s.bypassChanged.store(false, std::memory_order_relaxed);
        s.fade.setBypassed(s.bypass.load(std::memory_order_relaxed));
        s.fade.settle();
        return true;
    }

    // Audio thread: silences the delay lines as a VST host's suspend and resume do.
    static void reset(const Plugin* p) {
        ClapEffect& s = self(p);
        s.effect->suspend();
        s.effect->resume();
        s.fade.settle();
    }

    // Audio thread; no allocation, lock or system call. Each parameter event takes effect at
    // its frame: the block is processed in pieces split there.
    static int32_t process(const Plugin* p, const Process* process) {
        ClapEffect& s = self(p);
        s.takeBypass();
        const uint32_t frames = process->framesCount;
        const InputEvents* events = process->inEvents;
        const uint32_t numEvents = events ? events->size(events) : 0;
        if (!s.hasAudio(*process)) {
            for (uint32_t e = 0; e < numEvents; ++e) s.apply(events->get(events, e));
            return frames == 0 ? kProcessContinue : kProcessError;
        }
        const float* in = process->audioInputs[0].data32[0];
        float* const* out = process->audioOutputs[0].data32;
        process->audioOutputs[0].constantMask = 0;
        uint32_t next = 0;
        for (uint32_t done = 0; done < frames;) {
            uint32_t end = frames;
            for (; next < numEvents; ++next) {
                const EventHeader* event = events->get(events, next);
                if (event && event->time > done) {
                    end = std::min(event->time, frames);
                    break;
                }
                s.apply(event);
            }
            s.run(in + done, out, done, end - done);
            done = end;
        }
        for (; next < numEvents; ++next) s.apply(events->get(events, next));
        return kProcessContinue;
    }

    bool hasAudio(const Process& process) const {
        if (process.audioInputsCount < 1 || process.audioOutputsCount < 1) return false;
        const AudioBuffer& input = process.audioInputs[0];
        const AudioBuffer& output = process.audioOutputs[0];
        if (!input.data32 || input.channelCount < 1 || !input.data32[0]) return false;
        if (!output.data32 || output.channelCount < numOutputs) return false;
        for (uint32_t c = 0; c < numOutputs; ++c)
            if (!output.data32[c]) return false;
        return true;
    }

    // Pieces no longer than activate allowed, so that the bypass's copy of the input holds them.
    void run(const float* in, float* const* out, uint32_t offset, uint32_t frames) {
        for (uint32_t done = 0; done < frames;) {
            const int32_t piece =
                int32_t(std::min<uint32_t>(frames - done, uint32_t(longestPiece)));
            float* inputs[1] = {const_cast<float*>(in + done)};
            float* outputs[kMaxOutputs] = {};
            for (uint32_t c = 0; c < numOutputs; ++c) outputs[c] = out[c] + offset + done;
            fade.keepInput(inputs[0], piece);
            effect->processReplacing(inputs, outputs, piece);
            fade.mix(outputs, int32_t(numOutputs), piece);
            done += uint32_t(piece);
        }
    }

    // Audio thread (or the main thread while inactive): a parameter event is stored as any other
    // change, the bypass handed to the fade at once; unknown events are skipped.
    void apply(const EventHeader* event) {
        if (!event || event->spaceId != kCoreEventSpace || event->type != kEventParamValue ||
            event->size < sizeof(EventParamValue))
            return;
        EventParamValue change;
        std::memcpy(&change, event, sizeof change);
        if (change.paramId == kBypassId) {
            const bool on = change.value >= 0.5;
            bypass.store(on, std::memory_order_relaxed);
            fade.setBypassed(on);
        } else if (change.paramId < kNumParams) {
            effect->setParameter(int32_t(change.paramId),
                                 normalisedFor(parameter(change.paramId), change.value));
        }
    }

    // Another thread (a state load) stores the bypass and marks it; the next block hands it to
    // the fade.
    void setBypass(bool on) {
        bypass.store(on, std::memory_order_relaxed);
        bypassChanged.store(true, std::memory_order_release);
    }
    void takeBypass() {
        if (bypassChanged.exchange(false, std::memory_order_acquire))
            fade.setBypassed(bypass.load(std::memory_order_relaxed));
    }

    static const void* extension(const Plugin*, const char* id) {
        if (std::strcmp(id, kAudioPortsId) == 0) return &kAudioPorts;
        if (std::strcmp(id, kParamsId) == 0) return &kParams;
        if (std::strcmp(id, kStateId) == 0) return &kState;
        if (std::strcmp(id, kLatencyId) == 0) return &kLatency;
        if (std::strcmp(id, kTailId) == 0) return &kTail;
        return nullptr;
    }

    // Audio ports: one mono input, one output with the effect's channels. No in-place pair.
    static uint32_t portCount(const Plugin*, bool) { return 1; }
    static bool portInfo(const Plugin* p, uint32_t index, bool isInput, AudioPortInfo* info) {
        if (index != 0) return false;
        const uint32_t channels = isInput ? 1 : self(p).numOutputs;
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

    // Params.
    static uint32_t paramCount(const Plugin*) { return kNumParams + 1; }

    static bool paramInfo(const Plugin*, uint32_t index, ParamInfo* info) {
        if (index > kBypassId) return false;
        *info = ParamInfo{};
        info->id = index;
        info->flags = kParamIsAutomatable;
        if (index == kBypassId) {
            info->flags |= kParamIsStepped | kParamIsBypass;
            std::strcpy(info->name, "Bypass");
            info->maxValue = 1.0;
            return true;
        }
        const ParameterDescription& desc = parameter(index);
        if (desc.isStepped()) info->flags |= kParamIsStepped;
        if (desc.kind == ParameterKind::kChoice) info->flags |= kParamIsEnum;
        const char* name = desc.name;
        std::size_t length = std::strlen(name);
        while (length > 0 && name[length - 1] == ' ') --length;
        std::memcpy(info->name, name, std::min<std::size_t>(length, kNameSize - 1));
        info->minValue = minPlain(desc);
        info->maxValue = maxPlain(desc);
        info->defaultValue = defaultPlain(desc);
        return true;
    }

    static bool paramValue(const Plugin* p, uint32_t id, double* value) {
        ClapEffect& s = self(p);
        if (id == kBypassId) {
            *value = s.bypass.load(std::memory_order_relaxed) ? 1.0 : 0.0;
            return true;
        }
        if (id >= kNumParams) return false;
        *value = plainFor(parameter(id), s.effect->getParameter(int32_t(id)));
        return true;
    }

    static bool valueToText(const Plugin*, uint32_t id, double value, char* text,
                            uint32_t capacity) {
        if (!text) return false;
        if (id == kBypassId) return writeBypassText(value >= 0.5, text, capacity);
        if (id >= kNumParams) return false;
        return writeText(parameter(id), normalisedFor(parameter(id), value), text, capacity);
    }

    static bool textToValue(const Plugin*, uint32_t id, const char* text, double* value) {
        if (!text || !value) return false;
        if (id == kBypassId) {
            bool on = false;
            if (!bypassForText(text, on)) return false;
            *value = on ? 1.0 : 0.0;
            return true;
        }
        if (id >= kNumParams) return false;
        float normalised = 0.0f;
        if (!valueForText(parameter(id), text, normalised)) return false;
        *value = plainFor(parameter(id), normalised);
        return true;
    }

    // Never while process runs: the events are stored, and a block of no frames brings the
    // engine up to date with them.
    static void flush(const Plugin* p, const InputEvents* in, const OutputEvents*) {
        ClapEffect& s = self(p);
        const uint32_t numEvents = in ? in->size(in) : 0;
        for (uint32_t e = 0; e < numEvents; ++e) s.apply(in->get(in, e));
        s.takeBypass();
        float silence[1] = {};
        float* inputs[1] = {silence};
        float* outputs[kMaxOutputs] = {silence, silence};
        s.effect->processReplacing(inputs, outputs, 0);
    }

    static constexpr PluginParams kParams{paramCount,  paramInfo,   paramValue,
                                          valueToText, textToValue, flush};

    // State: our own record. Main thread; a load hands its values over as any change does.
    static bool save(const Plugin* p, const OutputStream* stream) {
        ClapEffect& s = self(p);
        EffectState state;
        state.values.resize(kNumParams);
        for (uint32_t i = 0; i < kNumParams; ++i)
            state.values[i] = s.effect->getParameter(int32_t(i));
        state.bypass = s.bypass.load(std::memory_order_relaxed);
        const std::vector<uint8_t> bytes = writeState(Effect::kUniqueId, state);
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
        ClapEffect& s = self(p);
        StreamSource source(stream);
        EffectState state;
        if (!readState(source, Effect::kUniqueId, int32_t(kNumParams), state)) return false;
        for (uint32_t i = 0; i < kNumParams; ++i)
            s.effect->setParameter(int32_t(i), state.values[i]);
        s.setBypass(state.bypass);
        return true;
    }

    static constexpr PluginState kState{save, load};

    static constexpr PluginLatency kLatency{[](const Plugin*) { return uint32_t(0); }};

    // How long the echoes at the current settings stay at -90 dB or above; a feedback that never
    // lets them fall (kEndlessTail) is an endless tail.
    static uint32_t tail(const Plugin* p) {
        ClapEffect& s = self(p);
        const int64_t frames = s.effect->tailFrames();
        return frames == kEndlessTail || frames >= int64_t(kInfiniteTail) ? kInfiniteTail
                                                                          : uint32_t(frames);
    }
    static constexpr PluginTail kTail{tail};

    Plugin plugin{};
    Effect* effect = nullptr;
    uint32_t numOutputs = 0;
    int32_t longestPiece = 1;
    BypassFade fade;
    std::atomic<bool> bypass{false};
    std::atomic<bool> bypassChanged{false};
};

}  // namespace ondrel::clap
