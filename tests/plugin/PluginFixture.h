// Loads a built plug-in as a host does and drives it through its record alone: the entry
// point, the dispatcher, the parameter calls and the process calls. Nothing here knows the
// effect's C++ classes, so the same helpers serve every plug-in of the project.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "PluginLoadError.h"
#include "SharedLibrary.h"
#include "Signals.h"
#include "VstAbi.h"

namespace ondrel::testing {

// The host side of the callback: counts the calls and answers the version it is set to.
struct TestHost {
    static constexpr intptr_t kCurrentVersion = 2400;

    struct Call {
        vst::AEffect* effect;
        int32_t opcode;
        int32_t index;
        intptr_t value;
        void* ptr;
        float opt;
    };

    static inline intptr_t versionAnswer = kCurrentVersion;
    static inline std::vector<Call> calls;

    static void reset(intptr_t version = kCurrentVersion) {
        versionAnswer = version;
        calls.clear();
    }

    static intptr_t callback(vst::AEffect* effect, int32_t opcode, int32_t index, intptr_t value,
                             void* ptr, float opt) {
        calls.push_back({effect, opcode, index, value, ptr, opt});
        return opcode == vst::audioMasterVersion ? versionAnswer : 0;
    }
};

using EntryPoint = vst::AEffect* (*)(vst::HostCallback);

// The plug-in file, open for the life of the object.
class PluginLibrary {
  public:
    explicit PluginLibrary(const char* path) {
        try {
            library = std::make_unique<host::SharedLibrary>(path);
        } catch (const host::PluginLoadError& error) {
            ADD_FAILURE() << error.what();
            return;
        }
        entry = reinterpret_cast<EntryPoint>(library->symbol("main"));
        if (!entry) ADD_FAILURE() << "no entry point main in " << path;
    }

    vst::AEffect* instantiate(vst::HostCallback host = TestHost::callback) const {
        return entry ? entry(host) : nullptr;
    }

  private:
    std::unique_ptr<host::SharedLibrary> library;
    EntryPoint entry = nullptr;
};

// Bigger than any text a host hands over; filled with a byte that no text contains.
constexpr std::size_t kHostBufferSize = 256;
constexpr char kPoison = '\x5A';
using HostBuffer = std::array<char, kHostBufferSize>;

inline HostBuffer poisonedBuffer() {
    HostBuffer buffer;
    buffer.fill(kPoison);
    return buffer;
}

inline bool untouched(const HostBuffer& buffer) {
    return std::all_of(buffer.begin(), buffer.end(), [](char c) { return c == kPoison; });
}

// A text the plug-in wrote into a poisoned buffer, or a marker if it left it unterminated.
inline std::string textIn(const HostBuffer& buffer) {
    const auto end = std::find(buffer.begin(), buffer.end(), '\0');
    if (end == buffer.end()) return "<unterminated>";
    return std::string(buffer.begin(), end);
}

// One effect instance, closed through the dispatcher when the object goes away.
class HostedEffect {
  public:
    explicit HostedEffect(vst::AEffect* effect) : effect(effect) {}
    ~HostedEffect() {
        if (effect) close();
    }
    HostedEffect(const HostedEffect&) = delete;
    HostedEffect& operator=(const HostedEffect&) = delete;

    vst::AEffect* record() const { return effect; }

    intptr_t dispatch(int32_t opcode, int32_t index = 0, intptr_t value = 0, void* ptr = nullptr,
                      float opt = 0.0f) {
        return effect->dispatcher(effect, opcode, index, value, ptr, opt);
    }

    intptr_t close() {
        const intptr_t answer = dispatch(vst::effClose);
        effect = nullptr;
        return answer;
    }

    HostBuffer textBuffer(int32_t opcode, int32_t index = 0) {
        HostBuffer buffer = poisonedBuffer();
        dispatch(opcode, index, 0, buffer.data());
        return buffer;
    }
    std::string parameterName(int32_t index) {
        return textIn(textBuffer(vst::effGetParamName, index));
    }
    std::string parameterLabel(int32_t index) {
        return textIn(textBuffer(vst::effGetParamLabel, index));
    }
    std::string parameterDisplay(int32_t index) {
        return textIn(textBuffer(vst::effGetParamDisplay, index));
    }
    std::string programName() { return textIn(textBuffer(vst::effGetProgramName)); }
    void setProgramName(const std::string& name) {
        dispatch(vst::effSetProgramName, 0, 0, const_cast<char*>(name.c_str()));
    }

    void setParameter(int32_t index, float value) { effect->setParameter(effect, index, value); }
    float parameter(int32_t index) { return effect->getParameter(effect, index); }

    // The mono input through every output, block by block, onto outputs starting at start.
    std::vector<std::vector<float>> render(const std::vector<float>& input, bool replacing = true,
                                           std::size_t blockSize = 512, float start = 0.0f) {
        std::vector<std::vector<float>> outputs(std::size_t(effect->numOutputs),
                                                std::vector<float>(input.size(), start));
        std::vector<float*> in(std::size_t(effect->numInputs));
        std::vector<float*> out(outputs.size());
        for (std::size_t first = 0; first < input.size(); first += blockSize) {
            const std::size_t frames = std::min(blockSize, input.size() - first);
            std::fill(in.begin(), in.end(), const_cast<float*>(input.data()) + first);
            for (std::size_t o = 0; o < outputs.size(); ++o) out[o] = outputs[o].data() + first;
            (replacing ? effect->processReplacing : effect->process)(effect, in.data(), out.data(),
                                                                     int32_t(frames));
        }
        return outputs;
    }

  private:
    vst::AEffect* effect;
};

}  // namespace ondrel::testing
