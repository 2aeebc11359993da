// What a plug-in format needs of an effect beyond its parameters, written once for every
// format: the bypass that formats add after the effect's parameters, the block loop that cuts a
// block at timed changes and applies each at its frame, the state, the tail and the latency.
// A binding translates its host's calls, values and buffers into these and nothing else.
#pragma once

#include <cstdint>
#include <memory>
#include <new>
#include <vector>

#include "BypassFade.h"
#include "DescribedEffect.h"
#include "StateRecord.h"

namespace ondrel {

// The parameters of every format but VST 2: the effect's, in storage order, then the bypass.
// A position is an index into that list.
inline constexpr ParameterDescription kBypassParameter = [] {
    ParameterDescription p = describedAs("Bypass", "bypass", ParameterKind::kChoice, 0.0f,
                                         DescribedEffect::kBypassGroup, ParameterUnit::kNone);
    p.stepCount = 2;
    p.display = [](float value, char* text) {
        const char* word = value >= 0.5f ? "On" : "Off";
        for (int i = 0;; ++i)
            if (!(text[i] = word[i])) break;
    };
    p.label = [](float) { return ""; };
    p.stepOf = [](float value) { return int32_t(value >= 0.5f ? 1 : 0); };
    p.stepValue = [](int32_t step) { return step >= 1 ? 1.0f : 0.0f; };
    return p;
}();

// A change the host timed within a block: the parameter at position takes the effect's value
// from frame on.
class ChangeSource {
  public:
    static constexpr int32_t kNone = INT32_MAX;
    // The frame of the next change, kNone when none is left.
    virtual int32_t nextFrame() = 0;
    // Hands the next change to core.setValue and moves past it.
    virtual void applyNext(class PluginCore& core) = 0;

  protected:
    ~ChangeSource() = default;
};

class NoChanges final : public ChangeSource {
  public:
    int32_t nextFrame() override { return kNone; }
    void applyNext(PluginCore&) override {}
};

// A block as a format hands it over. A null input reads as silence; a null output, or one past
// numOutputs, is written into scratch and dropped.
struct AudioBlock {
    const float* const* inputs = nullptr;
    int32_t numInputs = 0;
    float* const* outputs = nullptr;
    int32_t numOutputs = 0;
    int32_t frames = 0;
};

class PluginCore {
  public:
    static constexpr int32_t kDefaultMaxFrames = 1024;

    // Null when memory ran short.
    template <class Effect>
    static std::unique_ptr<PluginCore> create() {
        std::unique_ptr<DescribedEffect> effect(new (std::nothrow) Effect);
        if (!effect || !effect->isComplete()) return nullptr;
        std::unique_ptr<PluginCore> core(new (std::nothrow) PluginCore(std::move(effect)));
        if (!core || !core->prepare(44100.0, kDefaultMaxFrames)) return nullptr;
        return core;
    }

    DescribedEffect& effect() { return *described; }
    const DescribedEffect& effect() const { return *described; }
    const EffectDescription& description() const { return described->description(); }

    // The parameters by position: the effect's, then the bypass.
    int32_t numParameters() const { return numEffectParams + 1; }
    int32_t bypassPosition() const { return numEffectParams; }
    const ParameterDescription& parameter(int32_t position) const {
        return position == numEffectParams ? kBypassParameter : described->parameter(position);
    }
    uint32_t idOf(int32_t position) const {
        return position == numEffectParams ? description().bypassId : parameter(position).id;
    }
    // -1 for an id the effect does not know.
    int32_t positionOf(uint32_t id) const;

    // Any thread. The value as the effect takes it, 0..1; setValue stores it (clamped: no
    // format but VST 2 keeps a value outside 0..1), and the next block applies it.
    float value(int32_t position) const;
    void setValue(int32_t position, float value);

    // Main thread, not while processing: the rate and the longest block to come. Everything is
    // allocated before anything changes, so that out of memory it keeps what it had and
    // answers false.
    bool prepare(double sampleRate, int32_t maxFrames);
    // Processing starts or stops: the echoes start silent, the output as the bypass says.
    void activate();
    void deactivate() { described->suspend(); }
    // Audio thread: silences the echoes and ends a fade.
    void reset();

    // Audio thread, before process: the tempo the host gives this block (0 when none).
    void setHostTempo(double bpm) { described->setHostTempo(bpm); }

    // Audio thread; no allocation, lock or system call. The block runs in pieces split at the
    // changes' frames, each after the changes at its first frame; changes at or past the end
    // apply after it. Answers a mask of the outputs that are silent for the whole block.
    uint64_t process(const AudioBlock& block, ChangeSource& changes);
    // Audio thread, or any one thread while not processing: the changes stored so far reach the
    // engine without audio.
    void flush();

    // Main thread: the values and the bypass as a record (StateRecord.h), and a record read
    // back. A load changes nothing unless the record is whole, and reaches the audio thread
    // as one change.
    std::vector<uint8_t> saveState() const;
    bool loadState(ByteSource& source);

    // Any thread, from the stored values.
    int64_t tailFrames() const { return described->tailFrames(); }
    uint32_t latency() const { return 0; }

  private:
    explicit PluginCore(std::unique_ptr<DescribedEffect> effect);
    void runPiece(const AudioBlock& block, int32_t from, int32_t frames);
    void takeBypass(uint32_t groups) {
        if (groups & DescribedEffect::kBypassGroup) fade.setBypassed(described->isBypassed());
    }

    static constexpr int32_t kMaxChannels = 2;

    std::unique_ptr<DescribedEffect> described;
    const int32_t numEffectParams;
    BypassFade fade;
    std::unique_ptr<float[]> silence;  // capacity frames
    std::unique_ptr<float[]> scratch;  // kMaxChannels channels of capacity frames
    int32_t capacity = 0;
};

}  // namespace ondrel
