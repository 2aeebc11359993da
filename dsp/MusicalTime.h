// Delay times in whole samples from tempo, beat division and count: the rule both effects share.
// Each product of a normalised value and a constant is formed in double and truncated, never
// rounded to single precision first (31 x the stored default "Delay" lies just below 3).
#pragma once

#include <cmath>
#include <cstdint>
#include <limits>

#include "DelayRing.h"
#include "Normalised.h"

namespace ondrel::musical {

inline int wholeTempo(float v) { return int(220.0 * double(clampNormalised(v))) + 30; }
inline double beatsPerMinute(float tempo, float fine) {
    return double(wholeTempo(tempo)) + double(clampNormalised(fine));
}

// A tempo as Tempo and Fine show it: whole bpm (30 to 250) and Fine's value added to them.
struct TempoSetting {
    int whole;
    float fine;
};
inline constexpr int kSlowestTempo = 30;
inline constexpr int kFastestWholeTempo = 250;

// The setting nearest a tempo that Tempo and Fine can show, 30 to 251 bpm; NaN reads as the
// slowest.
inline TempoSetting tempoSetting(double bpm) {
    const double clamped =
        bpm > kSlowestTempo ? std::fmin(bpm, kFastestWholeTempo + 1.0) : double(kSlowestTempo);
    const double whole = std::fmin(std::floor(clamped), kFastestWholeTempo);
    return {int(whole), float(clamped - whole)};
}
inline double beatsPerMinute(TempoSetting setting) {
    return double(setting.whole) + double(clampNormalised(setting.fine));
}

// The tempo the delays follow: the host's (hostBpm > 0) while Host Tempo is on, as Tempo and
// Fine would show it, else Tempo and Fine themselves.
inline double followedTempo(float tempo, float fine, float hostTempo, double hostBpm) {
    if (hostBpm > 0.0 && clampNormalised(hostTempo) >= 0.5f)
        return beatsPerMinute(tempoSetting(hostBpm));
    return beatsPerMinute(tempo, fine);
}
inline int beatDivision(float v) { return 16 - int(15.0 * double(clampNormalised(v))); }
inline int delayCount(float v) { return int(31.0 * double(clampNormalised(v))) + 1; }
inline int cycleCount(float v) { return int(63.0 * double(clampNormalised(v))) + 1; }

// The rate in whole Hz. Rates above 2^31 - 1 Hz read as that; every delay is at the ring's
// limit long before, and 60 x the rate stays far inside 64 bits.
inline int64_t wholeRate(float sampleRate) {
    constexpr int64_t kMaxRate = std::numeric_limits<int32_t>::max();
    if (!(sampleRate > 0.0f)) return 0;
    if (double(sampleRate) >= double(kMaxRate)) return kMaxRate;
    return int64_t(sampleRate);
}

inline int64_t samplesPerBeat(float sampleRate, double bpm) {
    return int64_t(double(60 * wholeRate(sampleRate)) / bpm);
}

// count beat divisions in samples, kept within what the ring can hold (1..88199).
inline int32_t delayLength(int count, int64_t perBeat, int division) {
    const int64_t length = count * perBeat / division;
    if (length > kMaxDelaySamples) return kMaxDelaySamples;
    return length < 1 ? 1 : int32_t(length);
}

// An LFO cycle of count beat divisions, in samples; not limited.
inline float cycleLength(int count, int64_t perBeat, int division) {
    return float(count * perBeat / division);
}

}  // namespace ondrel::musical
