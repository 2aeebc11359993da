// Just enough of a host to load a VST plug-in and call it through its record, as a host does:
// the entry point, the dispatcher, the parameter entry points and the two process entries.
#pragma once

#include <cstdint>
#include <string>

#include "VstAbi.h"

namespace ondrel::bench {

class PluginLibrary {
  public:
    // Empty when the file is missing or exports no entry point; see isLoaded().
    explicit PluginLibrary(const std::string& path);
    ~PluginLibrary();
    PluginLibrary(const PluginLibrary&) = delete;
    PluginLibrary& operator=(const PluginLibrary&) = delete;

    bool isLoaded() const { return entry != nullptr; }
    // What the entry point answers: a constructed instance, not yet opened; null on refusal.
    vst::AEffect* create() const;
    // A new instance, opened and resumed at the rate and block size given; null on refusal.
    vst::AEffect* instantiate(float sampleRate, int32_t blockSize) const;

  private:
    using EntryPoint = vst::AEffect* (*)(vst::HostCallback);
    void* handle = nullptr;
    EntryPoint entry = nullptr;
};

// The host's side of the callback: a 2.4 host without transport.
intptr_t hostCallback(vst::AEffect* effect, int32_t opcode, int32_t index, intptr_t value,
                      void* ptr, float opt);

intptr_t dispatch(vst::AEffect* effect, int32_t opcode, int32_t index = 0, intptr_t value = 0,
                  void* ptr = nullptr, float opt = 0.0f);
void close(vst::AEffect* effect);
std::string parameterName(vst::AEffect* effect, int32_t index);
std::string parameterDisplay(vst::AEffect* effect, int32_t index);

}  // namespace ondrel::bench
