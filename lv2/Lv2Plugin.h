// The LV2 binding of an effect class: the host's instantiate, connect, activate, run and
// cleanup calls turned into the effect's own operations. The effect is the VST build's, so the
// LV2 plug-in sounds the same for the same settings.
#pragma once

#include <lv2/core/lv2.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>
#include <new>

#include "AudioEffect.h"
#include "PortValue.h"

namespace ondrel::lv2 {

// Ports are the audio input, the audio outputs, then one control input per parameter in the
// order of the effect's table, each read as its description says.
template <class Effect>
class Lv2Plugin {
  public:
    static constexpr uint32_t kNumControls = Effect::kNumParams;

    // Any thread but the audio one: builds the effect at the host's rate with program 0.
    static LV2_Handle instantiate(const LV2_Descriptor*, double rate, const char*,
                                  const LV2_Feature* const*) {
        Lv2Plugin* plugin = new (std::nothrow) Lv2Plugin;
        if (!plugin) return nullptr;
        plugin->effect = new (std::nothrow) Effect(nullptr);
        if (!plugin->effect || !plugin->effect->isComplete()) {
            cleanup(plugin);
            return nullptr;
        }
        plugin->effect->setSampleRate(float(rate));
        const AEffect& record = *plugin->effect->getAeffect();
        plugin->numInputs = uint32_t(record.numInputs);
        plugin->numOutputs = uint32_t(record.numOutputs);
        if (plugin->numInputs > kMaxChannels || plugin->numOutputs > kMaxChannels) {
            cleanup(plugin);
            return nullptr;
        }
        return plugin;
    }

    // Audio thread, between runs: only stores the buffer location.
    static void connectPort(LV2_Handle handle, uint32_t port, void* data) {
        Lv2Plugin& plugin = *static_cast<Lv2Plugin*>(handle);
        if (port < plugin.numInputs) {
            plugin.inputs[port] = static_cast<float*>(data);
            return;
        }
        port -= plugin.numInputs;
        if (port < plugin.numOutputs) {
            plugin.outputs[port] = static_cast<float*>(data);
            return;
        }
        port -= plugin.numOutputs;
        if (port < kNumControls) plugin.controls[port] = static_cast<const float*>(data);
    }

    // Not the audio thread: silences the delay lines, as a VST host's suspend and resume do,
    // and has the next run apply every control port.
    static void activate(LV2_Handle handle) {
        Lv2Plugin& plugin = *static_cast<Lv2Plugin*>(handle);
        plugin.effect->suspend();
        plugin.effect->resume();
        plugin.applyAll = true;
    }

    // Audio thread: no allocation, lock or system call. The input may be an output buffer.
    static void run(LV2_Handle handle, uint32_t frames) {
        Lv2Plugin& plugin = *static_cast<Lv2Plugin*>(handle);
        plugin.applyControls();
        if (!plugin.audioConnected()) return;
        constexpr uint32_t kLongestBlock = std::numeric_limits<int32_t>::max();
        for (uint32_t done = 0; done < frames;) {
            const uint32_t block = std::min(frames - done, kLongestBlock);
            float* in[kMaxChannels];
            float* out[kMaxChannels];
            for (uint32_t c = 0; c < plugin.numInputs; ++c) in[c] = plugin.inputs[c] + done;
            for (uint32_t c = 0; c < plugin.numOutputs; ++c) out[c] = plugin.outputs[c] + done;
            plugin.effect->processReplacing(in, out, int32_t(block));
            done += block;
        }
    }

    static void cleanup(LV2_Handle handle) {
        Lv2Plugin* plugin = static_cast<Lv2Plugin*>(handle);
        delete plugin->effect;
        delete plugin;
    }

    static const void* extensionData(const char*) { return nullptr; }

  private:
    static constexpr uint32_t kMaxChannels = 2;

    Lv2Plugin() = default;

    // Each changed port, and every port after activate, goes through the effect's
    // setParameter, the one path by which the VST build takes its values.
    void applyControls() {
        for (uint32_t i = 0; i < kNumControls; ++i) {
            if (!controls[i]) continue;
            const float value = *controls[i];
            if (!applyAll && std::memcmp(&value, &applied[i], sizeof value) == 0) continue;
            applied[i] = value;
            effect->setParameter(int32_t(i), normalisedValue(Effect::kParameters[i], value));
        }
        applyAll = false;
    }

    bool audioConnected() const {
        for (uint32_t c = 0; c < numInputs; ++c)
            if (!inputs[c]) return false;
        for (uint32_t c = 0; c < numOutputs; ++c)
            if (!outputs[c]) return false;
        return true;
    }

    Effect* effect = nullptr;
    uint32_t numInputs = 0;
    uint32_t numOutputs = 0;
    float* inputs[kMaxChannels] = {};
    float* outputs[kMaxChannels] = {};
    const float* controls[kNumControls] = {};
    float applied[kNumControls] = {};
    bool applyAll = true;
};

template <class Plugin>
constexpr LV2_Descriptor describe(const char* uri) {
    return LV2_Descriptor{
        uri,     &Plugin::instantiate, &Plugin::connectPort,  &Plugin::activate, &Plugin::run,
        nullptr, &Plugin::cleanup,     &Plugin::extensionData};
}

}  // namespace ondrel::lv2

// Declares the bundle's one exported function for the plug-in class Plugin at uri.
#define ONDREL_LV2_ENTRY(Plugin, uri)                                                      \
    extern "C" LV2_SYMBOL_EXPORT const LV2_Descriptor* lv2_descriptor(uint32_t index) {    \
        static constexpr LV2_Descriptor descriptor = ::ondrel::lv2::describe<Plugin>(uri); \
        return index == 0 ? &descriptor : nullptr;                                         \
    }
