// How long a delay line's echoes of a full-scale sound stay audible: what a format's tail
// query answers (VST3 getTailSamples, CLAP tail).
#pragma once

#include <cstdint>

namespace ondrel {

// The echoes never fall below the threshold: the feedback repeats them at full level.
inline constexpr int64_t kEndlessTail = -1;
// -90 dBFS.
inline constexpr double kTailQuietLevel = 3.16227766016837933e-5;

// The k-th echo of a sound arrives k * delayFrames after it with at most
// firstGain * feedback^(k - 1) of its level (the filters only take away); the tail ends with
// the last echo that reaches kTailQuietLevel. Gains and feedback are the clamped ones the
// engine uses; a feedback of 1 never lets the echoes fall.
int64_t echoTailFrames(int32_t delayFrames, double firstGain, double feedback);

}  // namespace ondrel
