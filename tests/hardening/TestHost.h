// A minimal host for the tests: loads a built plug-in as a host does and drives one effect
// through its record only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "VstAbi.h"

namespace ondrel::test {

// One open shared object and its entry point; stays loaded for the whole test program, as
// hosts keep plug-ins loaded.
using EntryPoint = vst::AEffect* (*)(vst::HostCallback);
EntryPoint loadEntryPoint(const std::string& path);

// One effect instance, closed through the dispatcher when it goes.
class HostedEffect {
  public:
    explicit HostedEffect(EntryPoint entry);
    ~HostedEffect();
    HostedEffect(const HostedEffect&) = delete;
    HostedEffect& operator=(const HostedEffect&) = delete;

    vst::AEffect* record() const { return effect; }
    int32_t numParams() const { return effect->numParams; }
    int32_t numOutputs() const { return effect->numOutputs; }

    intptr_t dispatch(int32_t opcode, int32_t index = 0, intptr_t value = 0, void* ptr = nullptr,
                      float opt = 0.0f);
    void set(int32_t index, float value) { effect->setParameter(effect, index, value); }
    float get(int32_t index) { return effect->getParameter(effect, index); }
    std::string text(int32_t opcode, int32_t index);

    // Runs input through the effect; one vector per output channel.
    using Channels = std::vector<std::vector<float>>;
    Channels render(const std::vector<float>& input, bool replacing = true);
    // Like render, in blocks of at most blockFrames.
    Channels renderInBlocks(const std::vector<float>& input, int32_t blockFrames,
                            bool replacing = true);

  private:
    vst::AEffect* effect;
};

}  // namespace ondrel::test
