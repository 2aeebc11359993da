// OndrelLite's editor entry: time, its one line, the filters and the mix; the click through a
// TapeDelayCI.
#include "ClickRenderer.h"
#include "TapeDelayCI.h"

namespace ondrel::editor {
namespace {

using P = TapeDelayCIParameter;

// Uses an effect of its own, so that nothing carries over from one picture to the next.
ClickRender renderOndrelLite(const float* values, int sampleRate, double seconds) {
    TapeDelayCI effect;
    ClickRender render;
    // An effect that is not complete yields a default ClickRender, before anything else is asked
    // of it.
    if (!effect.isComplete()) return render;
    effect.setSampleRate(float(sampleRate));
    for (int32_t i = 0; i < P::kNumParams; ++i) effect.setParameter(i, values[i]);
    render.delays = {effect.getDelaySamples()};
    // One empty sweep beside the one delay: the painter skips empty sweeps, so no pan curve is
    // drawn.
    render.sweeps = {{}};
    render.analog = effect.isAnalog();
    render.passLoss = filterPassLoss(effect.getHighCutFilter(), effect.getLowCutFilter());
    renderThrough(effect, values, sampleRate, seconds, render);
    return render;
}

}  // namespace

// Built on the first call and kept until the program ends, so editors may hold the reference. The
// parameter list of each section ends with -1.
const EditorEffect& ondrelLiteEditor() {
    static const EditorEffect effect{"OndrelLite",
                                     kTapeDelayCIParameters,
                                     P::kNumParams,
                                     kTapeDelayCIPresets,
                                     {{"Time", {P::kTempo, P::kFine, P::kMeasure, P::kDelay, -1}},
                                      {"Line", {P::kFeedback, -1}},
                                      {"Filter", {P::kFilter, P::kLowCutoff, P::kHighCutoff, -1}},
                                      {"Mix", {P::kMix, -1}}},
                                     renderOndrelLite};
    return effect;
}

}  // namespace ondrel::editor
