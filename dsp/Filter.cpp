/*
 * Turns a control value, a stage count and a sample rate into one-pole coefficients and runs
 * samples through the resulting cascade. Each setter ends in configure, which stores the new
 * setting and hands it to the derived filter's recalc; the process methods then read the
 * coefficients and the stage count. At the end of its range where it would cut nothing, a filter
 * switches itself off and passes samples with only the bias added. Coefficients are shared by both
 * channels, while histories are kept per channel and section.
 */
#include "Filter.h"

#include "Normalised.h"
#include "TextBuilder.h"

namespace ondrel {
namespace {

// Single precision on purpose: the coefficients must come out exactly as the reference's.
constexpr float kTwoPi = 6.28318530717958647692f;
constexpr float kSqrt3 = 1.73205080756887729353f;
constexpr float kKiloHertz = 0.001f;
constexpr float kHertzTextBelow = 999.0f;
constexpr float kTwoDecimalsBelow = 9999.0f;

}  // namespace

Filter::Filter(float sampleRate, int stages, float midCutoff)
    : sampleRate(sampleRate), midCutoff(midCutoff), stages(stages) {
    // The derived part does not exist yet, so the virtual call inside reaches the empty
    // Filter::recalc. Value and cutoff are set, coefficients are not.
    setCutoff(0.5f);
}

// Two straight lines that meet at midCutoff. With a middle of 1000 Hz, 0 gives 1 Hz, 0.25 gives
// 500.5, 0.75 gives 11500 and 1 gives 22000.
float Filter::cutoffFor(float value, float midCutoff) {
    const double v = clampNormalised(value);
    const double mid = midCutoff;
    return float(v < 0.5 ? 1.0 + 2.0 * v * (mid - 1.0)
                         : mid + 2.0 * (v - 0.5) * (double(kMaxCutoff) - mid));
}

void Filter::writeCutoff(float cutoff, char* text) {
    if (cutoff < kHertzTextBelow)
        TextBuilder(text, kDisplaySize).fixed(double(cutoff), 0).text(" Hz");
    else if (cutoff < kTwoDecimalsBelow)
        TextBuilder(text, kDisplaySize).fixed(double(cutoff * kKiloHertz), 2).text(" kHz");
    else
        TextBuilder(text, kDisplaySize).fixed(double(cutoff * kKiloHertz), 1).text(" kHz");
}

void Filter::configure(float v, int n, float rate) {
    // More than five stages would overrun the histories, so the count is capped; a negative one
    // becomes 1, and 0 stays 0, which leaves the section loops nothing to do.
    const Setting setting{rate, clampNormalised(v), cutoffFor(v, midCutoff),
                          n > kMaxStages ? kMaxStages : (n < 0 ? 1 : n)};
    sampleRate = setting.sampleRate;
    value = setting.value;
    cutoff = setting.cutoff;
    stages = setting.stages;
    recalc(setting);
}

// Needs a body, not a pure declaration, because the constructor calls it.
void Filter::recalc(const Setting&) {}

void Filter::getDisplay(char* text) { writeCutoff(cutoff, text); }

FilterLP::FilterLP(float sampleRate, int stages, float midCutoff)
    : Filter(sampleRate, stages, midCutoff) {}

void FilterLP::recalc(const Setting& setting) {
    if (setting.value == 1.0f) {
        active = false;
        return;
    }
    active = true;
    // Each section's corner lies at cutoff * stages / sqrt(3), higher with more stages, as their
    // losses add up. At 44100 Hz, 1000 Hz and one stage, rc is about 0.000276 s and a about 0.076.
    const double t = 1.0 / double(setting.sampleRate);
    const double rc =
        double(kSqrt3) / (double(kTwoPi) * double(setting.cutoff) * double(setting.stages));
    const float a = float(t / (rc + t));
    a0 = a;
    // Taken from the rounded a, so that a0 and b1 add up to 1 within float precision and a
    // constant input keeps its level.
    b1 = float(1.0 - double(a));
}

void FilterLP::getDisplay(char* text) {
    // The same exact test as in recalc, so the text says "OFF" just when the filter is.
    if (value == 1.0f)
        TextBuilder(text, kDisplaySize).text("OFF");
    else
        Filter::getDisplay(text);
}

void FilterLP::processSample(float* x) {
    *x = addBias(*x);
    if (!active) return;
    // Each section's output is the next one's input; a single channel uses the histories of
    // channel 0.
    for (int s = 0; s < stages; ++s) *x = section(*x, a0, b1, lastOut[0][s]);
}

void FilterLP::processPair(float* x0, float* x1) {
    *x0 = addBias(*x0);
    *x1 = addBias(*x1);
    if (!active) return;
    for (int s = 0; s < stages; ++s) {
        *x0 = section(*x0, a0, b1, lastOut[0][s]);
        *x1 = section(*x1, a0, b1, lastOut[1][s]);
    }
}

FilterHP::FilterHP(float sampleRate, int stages, float midCutoff)
    : Filter(sampleRate, stages, midCutoff) {}

void FilterHP::recalc(const Setting& setting) {
    if (setting.value == 0.0f) {
        active = false;
        return;
    }
    active = true;
    // Here the corner moves down with more stages, to cutoff * sqrt(3) / stages. At 44100 Hz, 100
    // Hz and one stage, a is about 0.976.
    const double t = 1.0 / double(setting.sampleRate);
    const double rc =
        double(setting.stages) / (double(kTwoPi) * double(kSqrt3) * double(setting.cutoff));
    const float a = float(rc / (rc + t));
    a0 = a;
    // The opposite of a0, so equal successive inputs cancel and a constant level dies away.
    a1 = -a;
    b1 = a;
}

void FilterHP::getDisplay(char* text) {
    if (value == 0.0f)
        TextBuilder(text, kDisplaySize).text("OFF");
    else
        Filter::getDisplay(text);
}

void FilterHP::processSample(float* x) {
    *x = addBias(*x);
    // While off, the histories stand still; switched on again, the sections continue from them.
    if (!active) return;
    for (int s = 0; s < stages; ++s) *x = section(*x, a0, a1, b1, lastIn[0][s], lastOut[0][s]);
}

void FilterHP::processPair(float* x0, float* x1) {
    *x0 = addBias(*x0);
    *x1 = addBias(*x1);
    if (!active) return;
    for (int s = 0; s < stages; ++s) {
        *x0 = section(*x0, a0, a1, b1, lastIn[0][s], lastOut[0][s]);
        *x1 = section(*x1, a0, a1, b1, lastIn[1][s], lastOut[1][s]);
    }
}

}  // namespace ondrel
