// One effect instance of a VST plug-in, loaded and driven the way hosts do it.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "HostContext.h"
#include "Plugin.h"
#include "SharedLibrary.h"
#include "VstAbi.h"

namespace ondrel::host {

class HostedPlugin final : public Plugin {
  public:
    // Opens the library, asks its entry point for an effect and opens that effect.
    // Throws PluginLoadError when the file will not open, has no entry point, the entry point
    // answers null, the record's magic is wrong or the effect offers no way to process.
    // resvd1 is the host's own field (Ardour keeps its pointer there); a hostWord given is
    // written into it before the effect is opened.
    static std::unique_ptr<HostedPlugin> load(const std::string& path,
                                              std::optional<intptr_t> hostWord = std::nullopt);
    static std::unique_ptr<HostedPlugin> load(const std::string& path, const HostSettings& settings,
                                              std::optional<intptr_t> hostWord = std::nullopt);

    // Suspends the effect if it runs, closes it (the effect deletes itself), unloads the file.
    ~HostedPlugin() override;

    HostedPlugin(const HostedPlugin&) = delete;
    HostedPlugin& operator=(const HostedPlugin&) = delete;

    const vst::AEffect& record() const { return *effect; }
    PluginFormat format() const override { return PluginFormat::kVst2; }
    // The unique id's four characters, the first from the most significant byte.
    std::string identifier() const override;
    int32_t numParameters() const override { return effect->numParams; }
    int32_t numPrograms() const override { return effect->numPrograms; }
    int32_t numInputs() const override { return effect->numInputs; }
    int32_t numOutputs() const override { return effect->numOutputs; }
    // Frames the output lags the input: initialDelay as read at open, at resume, after each
    // block and whenever the plug-in reports a change (IOChanged).
    int32_t latency() const override { return context->latency.load(std::memory_order_relaxed); }
    // The plug-in asked for MIDI (WantMidi) or says it receives MIDI events.
    bool wantsMidi() const override;
    // Frames the plug-in rings after its input stops, as it answers: 0 unknown, 1 none.
    intptr_t tailSize() const { return dispatch(vst::effGetTailSize); }
    // The tail size when it says one: 0 is the conventional answer for "not known", 1 for
    // "no tail".
    std::optional<int64_t> tailFrames() const override;
    // True when blocks go to processReplacing, false when to the accumulating process.
    bool replaces() const { return replacing; }

    // Texts exactly as the plug-in writes them, trailing spaces included.
    std::string parameterName(int32_t index) const override;
    std::string parameterLabel(int32_t index) const override;
    std::string parameterDisplay(int32_t index) const override;
    float parameter(int32_t index) const override;
    void setParameter(int32_t index, float value) override;

    int32_t program() const override;
    void setProgram(int32_t program) override;
    std::string programName() const override;
    // The names of all programs: as the plug-in names them by index where it answers that,
    // else read by switching to each, the current program applied again at the end, so the
    // plug-in reads as before when its programs keep their edits.
    std::vector<std::string> programNames() override;

    // Settings a host hands over while the effect is suspended; the host's answers follow them.
    void setSampleRate(float sampleRate) override;
    void setBlockSize(int32_t frames) override;
    // Starts the transport again at its first frame.
    void resume() override;
    void suspend() override;

    // Audio thread. Overwrites numOutputs() channels of frames samples; no allocation. The time
    // record the plug-in may ask for describes the block's first frame.
    void process(float** inputs, float** outputs, int32_t frames) override;

    // Any request by its opcode, answered as the plug-in answers it, for what the calls above
    // do not cover. Closing is left to the destructor, and effMainsChanged sent here is not
    // seen by resume and suspend.
    intptr_t dispatch(int32_t opcode, int32_t index = 0, intptr_t value = 0, void* ptr = nullptr,
                      float opt = 0.0f) const;

  private:
    HostedPlugin(std::unique_ptr<SharedLibrary> library, std::unique_ptr<HostContext> context,
                 vst::AEffect* effect);

    std::string text(int32_t opcode, int32_t index) const;

    std::unique_ptr<SharedLibrary> library;
    std::unique_ptr<HostContext> context;
    vst::AEffect* effect;
    bool replacing;
    bool running = false;
    int64_t position = 0;  // frames processed since resume
};

}  // namespace ondrel::host
