// Ondrel's editor entry: time, a column per line, the filters; the click through a TapeDelay.
#include "ClickRenderer.h"
#include "TapeDelay.h"

namespace ondrel::editor {
namespace {

using P = TapeDelayParameter;

// Every LFO value of the line over the render, one kept per stride.
std::vector<float> sweepOf(Modulator lfo, long frames, int stride) {
    std::vector<float> sweep;
    if (!(lfo.getDepth() > 0.0f)) return sweep;
    for (long f = 0; f < frames; ++f) {
        const float m = lfo.tick();
        if (f % stride == 0) sweep.push_back(m);
    }
    return sweep;
}

ClickRender renderOndrel(const float* values, int sampleRate, double seconds) {
    TapeDelay effect;
    ClickRender render;
    if (!effect.isComplete()) return render;
    effect.setSampleRate(float(sampleRate));
    for (int32_t i = 0; i < P::kNumParams; ++i) effect.setParameter(i, values[i]);
    // The LFOs as they stand before the first frame, stepped as the engine steps them.
    const Modulator lfo1 = effect.getModulator1();
    const Modulator lfo2 = effect.getModulator2();
    render.delays = {effect.getDelaySamples1(), effect.getDelaySamples2()};
    render.analog = effect.isAnalog();
    render.passLoss = filterPassLoss(effect.getHighCutFilter(), effect.getLowCutFilter());
    renderThrough(effect, values, sampleRate, seconds, render);
    render.sweepStride = std::max(1, sampleRate / 200);
    const long frames = long(seconds * sampleRate);
    render.sweeps = {sweepOf(lfo1, frames, render.sweepStride),
                     sweepOf(lfo2, frames, render.sweepStride)};
    return render;
}

}  // namespace

const EditorEffect& ondrelEditor() {
    static const EditorEffect effect{
        "Ondrel",
        kTapeDelayParameters,
        P::kNumParams,
        kTapeDelayPresets,
        {{"Time", {P::kTempo, P::kFine, P::kMeasure, P::kDelay1, P::kDelay2, -1}},
         {"Line 1", {P::kFeedback1, P::kVol1, P::kPan1, P::kWave1, P::kSpeed1, -1}},
         {"Line 2", {P::kFeedback2, P::kVol2, P::kPan2, P::kWave2, P::kSpeed2, -1}},
         {"Filter", {P::kFilter, P::kLowCutoff, P::kHighCutoff, -1}}},
        renderOndrel};
    return effect;
}

}  // namespace ondrel::editor
