// LV2's grid: a stepped port holds the number its setting shows (Tempo 30..250, Delay 1..32) or
// the setting's place in its list, and port value k's setting plays as the VST 2 build does.
#include <gtest/gtest.h>

#include "GridSweep.h"
#include "Lv2Instance.h"

namespace ondrel::testing {
namespace {

// What a host puts on the port for setting k.
float portValue(const ParameterDescription& p, int32_t k) {
    return float(p.kind == ParameterKind::kSteps ? p.firstStep + k : k);
}

class Lv2Target final : public GridTarget {
  public:
    explicit Lv2Target(const EffectFormats& effect)
        : effect(effect),
          instance(effect.lv2Binary, effect.lv2Bundle(), effect.lv2Uri, kRate, 1,
                   effect.numOutputs(), effect.numParams()) {
        for (int32_t i = 0; i < effect.numParams(); ++i) {
            const ParameterDescription& p = effect.parameter(i);
            instance.control(i) =
                p.isStepped() ? portValue(p, p.stepOf(p.defaultValue)) : p.defaultValue;
        }
        instance.activate();
    }

    void setStep(int32_t index, int32_t k) override {
        instance.control(index) = portValue(effect.parameter(index), k);
    }
    void setValue(int32_t index, float value) override { instance.control(index) = value; }
    Channels run(const float* input, int32_t frames) override {
        Channels out(std::size_t(effect.numOutputs()), std::vector<float>(std::size_t(frames)));
        std::vector<float> in(input, input + frames);
        float* inputs[] = {in.data()};
        std::vector<float*> outputs;
        for (auto& channel : out) outputs.push_back(channel.data());
        instance.run(inputs, outputs.data(), uint32_t(frames));
        return out;
    }
    // LV2 has no call that shows a setting: the sound is all there is.
    void expectSetting(int32_t, int32_t) override {}

  private:
    const EffectFormats& effect;
    Lv2Instance instance;
};

class Lv2Grid : public ::testing::TestWithParam<EffectFormats> {};

TEST_P(Lv2Grid, PortValueOfSettingKPlaysTheKthSetting) {
    Lv2Target target(GetParam());
    sweepEveryStep(GetParam(), target);
}

INSTANTIATE_TEST_SUITE_P(Effects, Lv2Grid, ::testing::ValuesIn(effectFormats()),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace ondrel::testing
