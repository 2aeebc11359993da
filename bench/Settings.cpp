/*
 * Builds the lists of parameter values behind each named setting. The heavy settings of a plug-in
 * share one builder and differ only in the filter value passed in, so a difference between their
 * figures comes from that parameter alone.
 */
#include "Settings.h"

#include "TapeDelay.h"
#include "TapeDelayCI.h"

namespace ondrel::bench {
namespace {

constexpr float kAnalogFourStages = 1.0f;
constexpr float kDigitalFourStages = 0.49f;
constexpr float kLowCutoff = 0.3f;
constexpr float kHighCutoff = 0.6f;
constexpr float kFeedback = 0.9f;
constexpr float kAutoPan = 0.9f;
constexpr float kSineWave = 0.0f;
constexpr float kSawUpWave = 0.7f;

std::vector<ParameterValue> liteHeavy(float filter) {
    return {{TapeDelayCI::kFilter, filter},
            {TapeDelayCI::kLowCutoff, kLowCutoff},
            {TapeDelayCI::kHighCutoff, kHighCutoff},
            {TapeDelayCI::kFeedback, kFeedback}};
}

// Both delay lines get the same feedback and pan values but different waves.
std::vector<ParameterValue> stereoHeavy(float filter) {
    return {{TapeDelay::kFilter, filter},          {TapeDelay::kLowCutoff, kLowCutoff},
            {TapeDelay::kHighCutoff, kHighCutoff}, {TapeDelay::kFeedback1, kFeedback},
            {TapeDelay::kFeedback2, kFeedback},    {TapeDelay::kPan1, kAutoPan},
            {TapeDelay::kPan2, kAutoPan},          {TapeDelay::kWave1, kSineWave},
            {TapeDelay::kWave2, kSawUpWave}};
}

}  // namespace

std::vector<Setting> liteSettings() {
    // The summary looks these names up as text; after a rename here alone, the table row shows no
    // figure and a target reads not measured.
    return {{"default", {}},
            {"heaviest", liteHeavy(kAnalogFourStages)},
            {"digital4", liteHeavy(kDigitalFourStages)}};
}

std::vector<Setting> stereoSettings() {
    return {{"default", {}},
            {"heaviest", stereoHeavy(kAnalogFourStages)},
            {"digital4", stereoHeavy(kDigitalFourStages)}};
}

}  // namespace ondrel::bench
