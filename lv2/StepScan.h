// Build time only: finds the steps of a stepped parameter by asking the effect what it
// displays, so that each step's normalised value comes from the effect's own mapping.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "AudioEffect.h"

namespace ondrel::lv2 {

using EffectFactory = std::function<std::unique_ptr<AudioEffect>()>;

// A run of normalised values that the effect displays alike.
struct Step {
    float lowest = 0.0f;
    float highest = 0.0f;
    float value = 0.0f;  // the run's midpoint, clear of a threshold at either end
    std::string display;
    std::string label;
};

// The steps of parameter index over 0..1, in rising order, read from a fresh effect with
// parameter revealedBy (if any) at 1.0. Throws std::runtime_error if a text comes back after
// another one, which no stepped parameter does.
std::vector<Step> scanSteps(const EffectFactory& makeEffect, int32_t index, int32_t revealedBy);

// The display and label texts of parameter index at value, trailing blanks included.
std::string displayText(AudioEffect& effect, int32_t index);
std::string labelText(AudioEffect& effect, int32_t index);
std::string nameText(AudioEffect& effect, int32_t index);

}  // namespace ondrel::lv2
