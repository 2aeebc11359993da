/*
 * Works out the musical time of a block from its frame position alone. timeAt turns frames into
 * seconds, then both Transport methods walk the tempo changes up to that second, one for the tempo
 * there, the other for the quarters passed.
 */
#include "Transport.h"

#include <cmath>

namespace ondrel::host {

double Transport::tempoAt(double seconds) const {
    double now = tempo;
    for (const TempoChange& change : changes) {
        // Stopping here relies on ascending moments; a change exactly at seconds already counts.
        if (change.seconds > seconds) break;
        now = change.tempo;
    }
    return now;
}

double Transport::quartersAt(double seconds) const {
    double quarters = 0.0;
    double from = 0.0;
    double now = tempo;
    for (const TempoChange& change : changes) {
        if (change.seconds > seconds) break;
        // Closes the stretch at the old tempo: 2 s at 120 add 2 * 120 / 60 = 4 quarters.
        quarters += (change.seconds - from) * now / 60.0;
        from = change.seconds;
        now = change.tempo;
    }
    return quarters + (seconds - from) * now / 60.0;
}

vst::TimeInfo timeAt(const Transport& transport, double sampleRate, int64_t position,
                     bool firstBlock) {
    const double seconds = double(position) / sampleRate;
    vst::TimeInfo time{};
    time.samplePos = double(position);
    time.sampleRate = sampleRate;
    time.tempo = transport.tempoAt(seconds);
    time.timeSigNumerator = transport.numerator;
    time.timeSigDenominator = transport.denominator;
    time.ppqPos = transport.changes.empty() ? double(position) / sampleRate * transport.tempo / 60.0
                                            : transport.quartersAt(seconds);
    const double quartersPerBar = 4.0 * transport.numerator / transport.denominator;
    // In 6/8 a bar has 3 quarters, so position 7.5 gives floor(2.5) * 3 = 6.
    time.barStartPos = std::floor(time.ppqPos / quartersPerBar) * quartersPerBar;
    time.flags = vst::kTransportPlaying | vst::kPpqPosValid | vst::kTempoValid | vst::kBarsValid |
                 vst::kTimeSigValid | (firstBlock ? vst::kTransportChanged : 0);
    return time;
}

}  // namespace ondrel::host
