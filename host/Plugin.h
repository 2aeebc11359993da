// One effect instance of a plug-in of any format, as the renderer and the tests drive it.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Transport.h"

namespace ondrel::host {

// What the host answers from the moment the plug-in is created, before any setting is sent.
struct HostSettings {
    float sampleRate = 44100.0f;
    int32_t blockSize = 512;
    Transport transport;
};

enum class PluginFormat { kVst2, kVst3, kClap };

// An input bus (VST 3) or port (CLAP) as the plug-in describes it: a main one takes the
// signal, any other (a side chain) a signal of its own.
struct InputBus {
    std::string name;
    int32_t channels = 0;
    bool main = true;
};

class Plugin {
  public:
    virtual ~Plugin() = default;

    virtual PluginFormat format() const = 0;
    // What identifies the effect across hosts: a VST 2 unique id as its four characters, a
    // VST 3 class id as 32 hex digits, a CLAP plug-in id.
    virtual std::string identifier() const = 0;

    virtual int32_t numParameters() const = 0;
    virtual int32_t numPrograms() const = 0;
    virtual int32_t numInputs() const = 0;
    virtual int32_t numOutputs() const = 0;
    // Every input bus, in the order their channels come in process()'s inputs; a VST 2
    // plug-in's inputs are one main bus.
    virtual std::vector<InputBus> inputBuses() const { return {{"", numInputs(), true}}; }
    // Frames the output lags the input, as the plug-in reports it at the moment.
    virtual int32_t latency() const = 0;
    virtual bool wantsMidi() const = 0;
    // Frames the plug-in rings after its input stops; empty when it does not say.
    virtual std::optional<int64_t> tailFrames() const = 0;

    // Texts exactly as the plug-in writes them, trailing spaces included.
    virtual std::string parameterName(int32_t index) const = 0;
    virtual std::string parameterLabel(int32_t index) const = 0;
    virtual std::string parameterDisplay(int32_t index) const = 0;
    // Values normalised to 0..1, as a VST 2 host exchanges them.
    virtual float parameter(int32_t index) const = 0;
    virtual void setParameter(int32_t index, float value) = 0;
    // S for a parameter whose plug-in takes S + 1 whole settings, setting k at value k/S; 0 for
    // one the host hands over as it is.
    virtual int32_t parameterSteps(int32_t) const { return 0; }
    // Why the host must not set the parameter ("hidden", "read-only", "program change"), or
    // null when it may.
    virtual const char* parameterRestriction(int32_t) const { return nullptr; }
    // The value in the plug-in's own terms, for formats that exchange those.
    virtual std::optional<double> plainParameter(int32_t) const { return std::nullopt; }

    virtual int32_t program() const = 0;
    virtual void setProgram(int32_t program) = 0;
    virtual std::string programName() const = 0;
    // The names of all programs; the plug-in reads as before afterwards.
    virtual std::vector<std::string> programNames() = 0;

    // Settings a host hands over while the effect is suspended.
    virtual void setSampleRate(float sampleRate) = 0;
    virtual void setBlockSize(int32_t frames) = 0;
    // Starts processing (the transport again at its first frame), and stops it.
    virtual void resume() = 0;
    virtual void suspend() = 0;

    // Audio thread. Overwrites numOutputs() channels of frames samples; no allocation.
    virtual void process(float** inputs, float** outputs, int32_t frames) = 0;
};

// Loads the plug-in at path by its kind of file. Throws PluginLoadError when it cannot.
std::unique_ptr<Plugin> loadPlugin(const std::string& path, const HostSettings& settings);

}  // namespace ondrel::host
