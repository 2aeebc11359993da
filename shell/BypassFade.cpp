/*
 * Crossfades the effect's output with a saved copy of the input, by a counter that moves one step
 * per frame between 0 and fadeFrames. For each piece, copyInput must run before fade, which mixes
 * from that copy. A bypass reversed mid-fade turns back from the position reached, so the level
 * doesn't jump.
 */
#include "BypassFade.h"

#include <algorithm>
#include <cmath>
#include <new>

namespace ondrel {

void BypassFade::prepare(double sampleRate) {
    const double fade = std::isfinite(sampleRate) && sampleRate > 0.0
                            ? std::round(sampleRate * kFadeSeconds)
                            : 441.0;
    // At least 1, since fade divides by it: 8 Hz gives 0.08, rounded to 0, raised to 1.
    fadeFrames = int32_t(std::clamp(fade, 1.0, 1.0e6));
    // A position left above a shortened fadeFrames would miss the equality in fade and push dry
    // beyond 1.
    settle();
}

void BypassFade::prepare(double sampleRate, std::unique_ptr<float[]> buffer, int32_t frames) {
    prepare(sampleRate);
    input = std::move(buffer);
    capacity = input ? frames : 0;
}

void BypassFade::copyInput(const float* in, int32_t frames) {
    if (!input) return;
    const int32_t n = std::min(frames, capacity);
    if (in)
        std::copy(in, in + n, input.get());
    else
        std::fill(input.get(), input.get() + n, 0.0f);
}

void BypassFade::fade(float* const* outputs, int32_t numOutputs, int32_t frames) {
    if (!input) return;
    const int32_t n = std::min(frames, capacity);
    const float* in = input.get();
    const float step = 1.0f / float(fadeFrames);
    for (int32_t i = 0; i < n; ++i) {
        if (bypassed && position < fadeFrames)
            ++position;
        else if (!bypassed && position > 0)
            --position;
        if (position == fadeFrames) {
            for (int32_t c = 0; c < numOutputs; ++c) outputs[c][i] = in[i];
        } else if (position > 0) {
            const float dry = float(position) * step;
            for (int32_t c = 0; c < numOutputs; ++c)
                outputs[c][i] = outputs[c][i] * (1.0f - dry) + in[i] * dry;
        }
    }
}

}  // namespace ondrel
