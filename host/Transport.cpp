/*
 * Turns a count of frames into the musical time a plug-in reads, at a constant tempo and meter
 * from frame 0.
 */
#include "Transport.h"

#include <cmath>

namespace ondrel::host {

vst::TimeInfo timeAt(const Transport& transport, double sampleRate, int64_t position,
                     bool firstBlock) {
    vst::TimeInfo time{};
    time.samplePos = double(position);
    time.sampleRate = sampleRate;
    time.tempo = transport.tempo;
    time.timeSigNumerator = transport.numerator;
    time.timeSigDenominator = transport.denominator;
    // 132300 frames at 44100 Hz last 3 s, 6 quarters at tempo 120; in 4/4 the bar began at quarter
    // 4.
    time.ppqPos = double(position) / sampleRate * transport.tempo / 60.0;
    const double quartersPerBar = 4.0 * transport.numerator / transport.denominator;
    time.barStartPos = std::floor(time.ppqPos / quartersPerBar) * quartersPerBar;
    time.flags = vst::kTransportPlaying | vst::kPpqPosValid | vst::kTempoValid | vst::kBarsValid |
                 vst::kTimeSigValid | (firstBlock ? vst::kTransportChanged : 0);
    return time;
}

}  // namespace ondrel::host
