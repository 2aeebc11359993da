// The LV2 binding of an effect class: the host's instantiate, connect, activate, run and
// cleanup calls turned into the operations of the effect's PluginCore. It translates LV2's
// ports and their values (PortValue.h); everything else is the core's.
#pragma once

#include <lv2/atom/atom.h>
#include <lv2/atom/util.h>
#include <lv2/core/lv2.h>
#include <lv2/time/time.h>
#include <lv2/urid/urid.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <new>

#include "PluginCore.h"
#include "PortValue.h"

namespace ondrel::lv2 {

// Ports are the audio input, the audio outputs, then one control input per parameter in the
// effect's storage order, each read as its description says, then the host's transport.
template <class Effect>
class Lv2Plugin {
  public:
    static constexpr const EffectDescription& kDescription = Effect::kDescription;
    static constexpr uint32_t kNumInputs = uint32_t(kDescription.numInputs);
    static constexpr uint32_t kNumOutputs = uint32_t(kDescription.numOutputs);
    static constexpr uint32_t kNumControls = uint32_t(kDescription.numParameters);

    // Any thread but the audio one: builds the effect at the host's rate with program 0.
    static LV2_Handle instantiate(const LV2_Descriptor*, double rate, const char*,
                                  const LV2_Feature* const* features) {
        std::unique_ptr<PluginCore> core = PluginCore::create<Effect>();
        if (!core || !core->prepare(rate, PluginCore::kDefaultMaxFrames)) return nullptr;
        Lv2Plugin* plugin = new (std::nothrow) Lv2Plugin(std::move(core));
        if (plugin) plugin->mapUris(features);
        return plugin;
    }

    // Audio thread, between runs: only stores the buffer location.
    static void connectPort(LV2_Handle handle, uint32_t port, void* data) {
        Lv2Plugin& plugin = *static_cast<Lv2Plugin*>(handle);
        if (port < kNumInputs) {
            plugin.inputs[port] = static_cast<float*>(data);
            return;
        }
        port -= kNumInputs;
        if (port < kNumOutputs) {
            plugin.outputs[port] = static_cast<float*>(data);
            return;
        }
        port -= kNumOutputs;
        if (port < kNumControls) plugin.controls[port] = static_cast<const float*>(data);
        if (port == kNumControls) plugin.time = static_cast<const LV2_Atom_Sequence*>(data);
    }

    // Not the audio thread: silences the delay lines, as a VST host's suspend and resume do,
    // and has the next run apply every control port.
    static void activate(LV2_Handle handle) {
        Lv2Plugin& plugin = *static_cast<Lv2Plugin*>(handle);
        plugin.core->activate();
        plugin.applyAll = true;
    }

    // Audio thread: no allocation, lock or system call. The input may be an output buffer.
    static void run(LV2_Handle handle, uint32_t frames) {
        Lv2Plugin& plugin = *static_cast<Lv2Plugin*>(handle);
        plugin.applyControls();
        plugin.readTempo();
        plugin.core->setHostTempo(plugin.hostTempo);
        if (!plugin.audioConnected()) {
            plugin.core->flush();
            return;
        }
        constexpr uint32_t kLongestBlock = std::numeric_limits<int32_t>::max();
        NoChanges none;
        for (uint32_t done = 0; done < frames;) {
            const uint32_t length = std::min(frames - done, kLongestBlock);
            const float* in[kNumInputs];
            float* out[kNumOutputs];
            for (uint32_t c = 0; c < kNumInputs; ++c) in[c] = plugin.inputs[c] + done;
            for (uint32_t c = 0; c < kNumOutputs; ++c) out[c] = plugin.outputs[c] + done;
            AudioBlock block{in, int32_t(kNumInputs), out, int32_t(kNumOutputs), int32_t(length)};
            plugin.core->process(block, none);
            done += length;
        }
    }

    static void cleanup(LV2_Handle handle) { delete static_cast<Lv2Plugin*>(handle); }

    static const void* extensionData(const char*) { return nullptr; }

  private:
    explicit Lv2Plugin(std::unique_ptr<PluginCore> made) : core(std::move(made)) {}

    // Each changed port, and every port after activate, becomes a change as any host's does;
    // a value that is not finite is dropped.
    void applyControls() {
        for (uint32_t i = 0; i < kNumControls; ++i) {
            if (!controls[i]) continue;
            const float portValue = *controls[i];
            if (!applyAll && std::memcmp(&portValue, &applied[i], sizeof portValue) == 0) continue;
            applied[i] = portValue;
            float value = 0.0f;
            if (effectValue(core->parameter(int32_t(i)), portValue, value))
                core->setValue(int32_t(i), value);
        }
        applyAll = false;
    }

    // The URIs a time:Position carries the tempo in; without the host's map, no host tempo.
    void mapUris(const LV2_Feature* const* features) {
        for (const LV2_Feature* const* f = features; f && *f; ++f) {
            if (std::strcmp((*f)->URI, LV2_URID__map) != 0) continue;
            const auto* map = static_cast<const LV2_URID_Map*>((*f)->data);
            if (!map) return;
            uris.object = map->map(map->handle, LV2_ATOM__Object);
            uris.blank = map->map(map->handle, LV2_ATOM__Blank);
            uris.floatType = map->map(map->handle, LV2_ATOM__Float);
            uris.doubleType = map->map(map->handle, LV2_ATOM__Double);
            uris.position = map->map(map->handle, LV2_TIME__Position);
            uris.beatsPerMinute = map->map(map->handle, LV2_TIME__beatsPerMinute);
            uris.mapped = true;
        }
    }

    // Audio thread: the last tempo of the positions in this run's sequence; a host sends one
    // when the transport changes, so the tempo holds until the next.
    void readTempo() {
        if (!time || !uris.mapped) return;
        LV2_ATOM_SEQUENCE_FOREACH(time, event) {
            const LV2_Atom& body = event->body;
            if (body.type != uris.object && body.type != uris.blank) continue;
            const auto* object = reinterpret_cast<const LV2_Atom_Object*>(&body);
            if (object->body.otype != uris.position) continue;
            const LV2_Atom* bpm = nullptr;
            lv2_atom_object_get(object, uris.beatsPerMinute, &bpm, 0);
            if (bpm && bpm->type == uris.floatType)
                hostTempo = reinterpret_cast<const LV2_Atom_Float*>(bpm)->body;
            else if (bpm && bpm->type == uris.doubleType)
                hostTempo = reinterpret_cast<const LV2_Atom_Double*>(bpm)->body;
        }
    }

    bool audioConnected() const {
        for (uint32_t c = 0; c < kNumInputs; ++c)
            if (!inputs[c]) return false;
        for (uint32_t c = 0; c < kNumOutputs; ++c)
            if (!outputs[c]) return false;
        return true;
    }

    std::unique_ptr<PluginCore> core;
    float* inputs[kNumInputs] = {};
    float* outputs[kNumOutputs] = {};
    const float* controls[kNumControls] = {};
    float applied[kNumControls] = {};
    bool applyAll = true;
    const LV2_Atom_Sequence* time = nullptr;
    struct Uris {
        bool mapped = false;
        LV2_URID object = 0, blank = 0, floatType = 0, doubleType = 0;
        LV2_URID position = 0, beatsPerMinute = 0;
    } uris;
    double hostTempo = 0.0;  // none until the host sends one
};

template <class Plugin>
constexpr LV2_Descriptor describe(const char* uri) {
    return LV2_Descriptor{
        uri,     &Plugin::instantiate, &Plugin::connectPort,  &Plugin::activate, &Plugin::run,
        nullptr, &Plugin::cleanup,     &Plugin::extensionData};
}

}  // namespace ondrel::lv2

// Declares the bundle's one exported function for the plug-in class Plugin at uri.
// LV2_SYMBOL_EXPORT already holds the extern "C".
#define ONDREL_LV2_ENTRY(Plugin, uri)                                                      \
    LV2_SYMBOL_EXPORT const LV2_Descriptor* lv2_descriptor(uint32_t index) {               \
        static constexpr LV2_Descriptor descriptor = ::ondrel::lv2::describe<Plugin>(uri); \
        return index == 0 ? &descriptor : nullptr;                                         \
    }
