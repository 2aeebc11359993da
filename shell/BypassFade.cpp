/*
 * Crossfades between an effect's output and its input when bypass is switched. After prepare, each
 * block calls keepInput before the effect runs, since processing in place would overwrite the
 * input, and mix afterwards. The fade position carries over from block to block.
 */
#include "BypassFade.h"

#include <algorithm>
#include <cmath>
#include <new>

namespace ondrel {

bool BypassFade::prepare(double sampleRate, int32_t maxFrames) {
    const int32_t frames = std::max<int32_t>(maxFrames, 1);
    if (frames != capacity) {
        // A failed allocation leaves capacity at 0, so the next prepare tries again.
        input.reset(new (std::nothrow) float[std::size_t(frames)]);
        capacity = input ? frames : 0;
    }
    const double fade = std::isfinite(sampleRate) && sampleRate > 0.0
                            ? std::round(sampleRate * kFadeSeconds)
                            : 441.0;
    // At least one frame, because mix divides by this.
    fadeFrames = int32_t(std::clamp(fade, 1.0, 1.0e6));
    settle();
    return input != nullptr;
}

void BypassFade::keepInput(const float* in, int32_t frames) {
    if (!touchesOutput() || !input) return;
    const int32_t n = std::min(frames, capacity);
    if (in)
        std::copy(in, in + n, input.get());
    else
        std::fill(input.get(), input.get() + n, 0.0f);
}

void BypassFade::mix(float* const* outputs, int32_t numOutputs, int32_t frames) {
    if (!touchesOutput() || !input) return;
    const int32_t n = std::min(frames, capacity);
    const float* in = input.get();
    const float step = 1.0f / float(fadeFrames);
    for (int32_t i = 0; i < n; ++i) {
        // Moves one frame at a time from wherever it stands, so switching back halfway reverses
        // the fade without a jump.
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
