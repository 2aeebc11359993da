// A lite effect at its default program, and helpers that render audio through it and read
// its texts the way a host does.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Signals.h"
#include "TapeDelayCI.h"

namespace ondrel::testing {

using Parameter = TapeDelayCI::Parameter;

// Bigger than any text the effect writes; the filler shows what the effect left alone.
constexpr std::size_t kTextBufferSize = 64;
constexpr char kUntouched = '#';

// Both filters at the end of their range, where they switch off.
constexpr float kHighCutOff = 1.0f;
constexpr float kLowCutOff = 0.0f;
// Filter parameter values: the placement switches strictly above 0.5.
constexpr float kDigitalTwoStages = 0.2f;
constexpr float kAnalogTwoStages = 0.75f;
// Mix 0 is delay only, 0.5 both at full gain.
constexpr float kWetOnly = 0.0f;
constexpr float kWetAndDry = 0.5f;

// The default program: 120 bpm, three quarter beats, at 44100 Hz.
constexpr int32_t kDefaultDelay = 16537;

class LiteEffect : public ::testing::Test {
  protected:
    using Text = void (DescribedEffect::*)(int32_t, char*) const;

    std::string text(Text get, int32_t index) {
        char buffer[kTextBufferSize];
        std::fill(std::begin(buffer), std::end(buffer), kUntouched);
        buffer[kTextBufferSize - 1] = 0;
        (effect.*get)(index, buffer);
        return buffer;
    }
    std::string name(int32_t index) { return text(&TapeDelayCI::getParameterName, index); }
    std::string label(int32_t index) { return text(&TapeDelayCI::getParameterLabel, index); }
    std::string display(int32_t index) { return text(&TapeDelayCI::getParameterDisplay, index); }

    void setDelayOnlyWithoutFilters(float feedback) {
        effect.setParameter(TapeDelayCI::kMix, kWetOnly);
        effect.setParameter(TapeDelayCI::kFeedback, feedback);
        effect.setParameter(TapeDelayCI::kHighCutoff, kHighCutOff);
        effect.setParameter(TapeDelayCI::kLowCutoff, kLowCutOff);
    }

    // Renders input in blocks of blockSize frames onto output (pre-filled by the caller for
    // the accumulating process).
    void renderOnto(const std::vector<float>& input, std::vector<float>& output, bool replacing,
                    int32_t blockSize) {
        for (size_t start = 0; start < input.size(); start += size_t(blockSize)) {
            const int32_t frames = int32_t(std::min(input.size() - start, size_t(blockSize)));
            float* in = const_cast<float*>(input.data()) + start;
            float* out = output.data() + start;
            if (replacing)
                effect.processReplacing(&in, &out, frames);
            else
                effect.process(&in, &out, frames);
        }
    }

    std::vector<float> render(const std::vector<float>& input, int32_t blockSize = 512,
                              bool replacing = true) {
        std::vector<float> output(input.size(), 0.0f);
        renderOnto(input, output, replacing, blockSize);
        return output;
    }

    std::vector<float> renderImpulse(int frames, int32_t blockSize = 512) {
        return render(impulse(size_t(frames)), blockSize);
    }

    TapeDelayCI effect;
};

}  // namespace ondrel::testing
