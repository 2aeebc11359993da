/*
 * Estimates the share of a signal's power that one pass through both filters removes, from 0 for
 * none to 1 for all, averaged over bands spaced by equal ratios.
 */
#include <cmath>
#include <complex>

#include "ClickRenderer.h"

namespace ondrel::editor {
namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr int kBands = 48;

// The power gain of one filter's sections at angular frequency w (radians per frame).
double powerGain(std::complex<double> numerator, double b1, int sections, double w) {
    // z stands for a delay of one frame at this frequency.
    const std::complex<double> z = std::polar(1.0, -w);
    const double gain = std::norm(numerator / (1.0 - b1 * z));
    return std::pow(gain, sections);
}

}  // namespace

double filterPassLoss(const FilterLP& highCut, const FilterHP& lowCut) {
    const double rate = highCut.getSampleRate();
    double kept = 0.0;
    for (int band = 0; band < kBands; ++band) {
        // Band centres between 20 Hz and 20 kHz; band 0 lies at about 21.5 Hz.
        const double hz = 20.0 * std::pow(1000.0, (band + 0.5) / kBands);
        // Held just under half the sample rate, above which a digital filter's response only
        // repeats.
        const double w = 2.0 * kPi * std::min(hz, 0.49 * rate) / rate;
        const std::complex<double> z = std::polar(1.0, -w);
        kept += powerGain(double(highCut.getA0()), highCut.getB1(), highCut.activeSections(), w) *
                powerGain(double(lowCut.getA0()) + double(lowCut.getA1()) * z, lowCut.getB1(),
                          lowCut.activeSections(), w);
    }
    return std::clamp(1.0 - kept / kBands, 0.0, 1.0);
}

}  // namespace ondrel::editor
