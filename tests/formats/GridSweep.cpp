#include "GridSweep.h"

#include <gtest/gtest.h>

#include "Signals.h"

namespace ondrel::testing {
namespace {

// Measure's settings for 1/7 and 1/1 beat, Tempo's for 30 bpm.
constexpr int32_t kSeventhBeat = 9;
constexpr int32_t kWholeBeat = 15;
constexpr int32_t kSlowestTempo = 0;

// What a parameter's sweep changes in the context, how many blocks fill the delay lines first,
// and how many a setting takes to be heard: each line writes its input one delay ahead of where
// it reads, so a change reaches the output one delay later.
struct SweepContext {
    std::vector<Setting> settings;
    int32_t prefillBlocks;
    int32_t blocksToHear;
};

constexpr int32_t blocksFor(int32_t frames) { return frames / kBlock + 2; }

// The context's delays are 120 and 240 frames at kRate (250 bpm, 1/16 beat).
SweepContext contextFor(const EffectFormats& effect, int32_t index) {
    const std::string symbol = effect.parameter(index).symbol;
    const auto step = [&](int32_t i, int32_t k) {
        return Setting{i, effect.parameter(i).stepValue(k)};
    };
    // At 1/7 beat neighbouring tempos still give different delays (at kRate, 249 and 250 bpm
    // are 7 frames a beat apart); the longest, 30 bpm, is 2285 frames.
    if (index == effect.tempo)
        return {{step(effect.measure, kSeventhBeat)}, blocksFor(2285), blocksFor(2285)};
    // 1/1 beat at 250 bpm: 1920 frames.
    if (index == effect.measure) return {{}, blocksFor(1920), blocksFor(1920)};
    // 32 counts of 120 frames.
    if (symbol.rfind("delay", 0) == 0) return {{}, blocksFor(3840), blocksFor(3840)};
    // The LFO steps through its table at most once a frame: cycles of different lengths move
    // differently only when a count of the cycle lasts longer than the table, 4000 frames. At
    // 30 bpm and 1/1 beat a count is 16000 frames, the longest cycle steps every 256 frames,
    // and the delays are one and two counts.
    if (symbol.rfind("speed", 0) == 0)
        return {{step(effect.tempo, kSlowestTempo), step(effect.measure, kWholeBeat)},
                blocksFor(32000),
                blocksFor(256)};
    return {{}, blocksFor(240), blocksFor(240)};
}

class Vst2Reference {
  public:
    explicit Vst2Reference(const EffectFormats& effect)
        : effect(effect), plugin(loadVst2(effect)) {}
    void setStep(int32_t index, int32_t k) {
        plugin->setParameter(index, effect.parameter(index).stepValue(k));
    }
    void setValue(int32_t index, float value) { plugin->setParameter(index, value); }
    Channels run(const float* input, int32_t frames) {
        return testing::run(*plugin, input, frames);
    }

  private:
    const EffectFormats& effect;
    std::unique_ptr<host::Plugin> plugin;
};

}  // namespace

void sweepEveryStep(const EffectFormats& effect, GridTarget& target) {
    Vst2Reference vst2(effect);
    const std::vector<float> input = noise(1 << 16);
    std::size_t at = 0;
    // Both run the same block; false when their outputs differ.
    const auto sameBlock = [&](const std::string& what) {
        if (at + kBlock > input.size()) at = 0;
        const float* in = input.data() + at;
        at += kBlock;
        const int64_t difference = firstDifference(target.run(in, kBlock), vst2.run(in, kBlock));
        EXPECT_EQ(difference, -1) << what;
        return difference == -1;
    };
    const auto set = [&](const Setting& s) {
        const ParameterDescription& p = effect.parameter(s.index);
        if (p.isStepped()) {
            target.setStep(s.index, p.stepOf(s.value));
            vst2.setStep(s.index, p.stepOf(s.value));
        } else {
            target.setValue(s.index, s.value);
            vst2.setValue(s.index, s.value);
        }
    };

    // The VST 2 build has the parameters of its surface alone (Host Tempo has a test of its own).
    for (int32_t index = 0; index < effect.description->numVst2Parameters; ++index) {
        const ParameterDescription& p = effect.parameter(index);
        if (!p.isStepped()) continue;
        const SweepContext context = contextFor(effect, index);
        for (const Setting& s : effect.context) set(s);
        for (const Setting& s : context.settings) set(s);
        bool same = true;
        for (int32_t b = 0; b < context.prefillBlocks && same; ++b)
            same = sameBlock(std::string(p.symbol) + ": the context");
        for (int32_t k = 0; k < p.stepCount && same; ++k) {
            target.setStep(index, k);
            vst2.setStep(index, k);
            const std::string what = std::string(p.symbol) + " setting " + std::to_string(k);
            for (int32_t b = 0; b < context.blocksToHear && same; ++b) same = sameBlock(what);
            SCOPED_TRACE(what);
            target.expectSetting(index, k);
        }
    }
}

}  // namespace ondrel::testing
