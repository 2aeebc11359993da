// The click through an engine of the UI thread's own, shared by both effects' editor entries:
// the engine is built, set like a host sets it, and run in whole blocks.
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

#include "EditorEffect.h"
#include "Filter.h"

namespace ondrel::editor {

// The share of the spectrum (log-spaced from 20 Hz to 20 kHz, by power) that one pass through
// both filters takes away.
double filterPassLoss(const FilterLP& highCut, const FilterHP& lowCut);

// Sets every parameter, then renders frames of a unit click through effect.process.
template <class Effect>
void renderThrough(Effect& effect, const float* values, int sampleRate, double seconds,
                   ClickRender& render) {
    effect.setSampleRate(float(sampleRate));
    effect.suspend();
    effect.resume();
    for (int32_t i = 0; i < Effect::kNumParams; ++i) effect.setParameter(i, values[i]);
    render.sampleRate = sampleRate;
    render.channels = Effect::kDescription.numOutputs;
    const long frames = long(seconds * sampleRate);
    render.samples.assign(std::size_t(frames * render.channels), 0.0f);
    constexpr int32_t kBlock = 512;
    std::vector<float> in(kBlock, 0.0f),
        out[2] = {std::vector<float>(kBlock), std::vector<float>(kBlock)};
    for (long done = 0; done < frames; done += kBlock) {
        const int32_t block = int32_t(std::min<long>(kBlock, frames - done));
        in[0] = done == 0 ? 1.0f : 0.0f;
        float* inputs[] = {in.data()};
        float* outputs[] = {out[0].data(), out[1].data()};
        effect.processReplacing(inputs, outputs, block);
        for (int32_t f = 0; f < block; ++f)
            for (int c = 0; c < render.channels; ++c)
                render.samples[std::size_t((done + f) * render.channels + c)] = out[c][f];
    }
}

}  // namespace ondrel::editor
