/*
 * Turns a recording into echo positions, peak levels and the spectra of successive repeats. An
 * echo is a frame at or above the floor that is the loudest within the spacing on either side. For
 * the spectra, the channels are summed, the echoes of the sum are found, and those near whole
 * multiples of the first echo's time go through a windowed Fourier transform. Nothing is kept
 * between calls, and levels are in decibels with -200 as the lowest.
 */
#include "EchoAnalysis.h"

#include <algorithm>
#include <cmath>
#include <complex>

namespace ondrel::render {
namespace {

constexpr double kPi = 3.14159265358979323846;
// The spectrum of a repeat: this many frames from a little before its peak, at most, and never
// reaching the next echo.
constexpr long kLongestSpectrumFrames = 4096;
// Less than half of the smallest window of 256 frames, so the peak lies in the window's flat part
// and keeps its full level.
constexpr long kFramesBeforePeak = 64;
// Repeats at whole multiples of the first echo's time are looked for this far either side
// (the filters in the loop delay the peak a little on every pass).
constexpr double kRepeatToleranceMs = 5.0;

long spacingFrames(int sampleRate) { return long(kEchoSpacingMs * sampleRate / 1000.0); }

// A plain sum, not an average: a sound equal in two channels comes out about 6 dB louder, and
// opposite signals cancel.
Recording sumOfChannels(const Recording& sound) {
    Recording sum;
    sum.sampleRate = sound.sampleRate;
    sum.samples.assign(std::size_t(sound.frames()), 0.0f);
    for (long f = 0; f < sound.frames(); ++f) {
        for (int c = 0; c < sound.channels; ++c) sum.samples[std::size_t(f)] += sound.at(f, c);
    }
    return sum;
}

// In place, size a power of two.
void fourierTransform(std::vector<std::complex<double>>& x) {
    const std::size_t n = x.size();
    // Puts the values in bit-reversed order, with j counting up from the top bit: for n = 8, i =
    // 1, 2, 3 gives j = 4, 2, 6.
    for (std::size_t i = 1, j = 0; i < n; ++i) {
        std::size_t bit = n >> 1;
        for (; j & bit; bit >>= 1) j ^= bit;
        j ^= bit;
        // Each pair is met twice, so swapping only when i is smaller keeps the second meeting from
        // undoing the first.
        if (i < j) std::swap(x[i], x[j]);
    }
    // Each pass joins pairs of finished transforms of half the length. The result is not divided
    // by n, so a single sample of 1.0 gives 0 dB in every bin.
    for (std::size_t length = 2; length <= n; length <<= 1) {
        const std::complex<double> step = std::polar(1.0, -2.0 * kPi / double(length));
        for (std::size_t start = 0; start < n; start += length) {
            std::complex<double> w = 1.0;
            for (std::size_t k = 0; k < length / 2; ++k) {
                const std::complex<double> even = x[start + k];
                const std::complex<double> odd = x[start + k + length / 2] * w;
                x[start + k] = even + odd;
                x[start + k + length / 2] = even - odd;
                w *= step;
            }
        }
    }
}

// Flat over the first half, so that a click near the start keeps its level; a raised-cosine
// fade over the second.
double window(long n, long size) {
    // For size 256 the weight is 1 up to frame 128, 0.5 at frame 192 and almost 0 at frame 255.
    const long half = size / 2;
    return n < half ? 1.0 : 0.5 * (1.0 + std::cos(kPi * double(n - half) / double(size - half)));
}

RepeatSpectrum spectrumAt(const Recording& mono, const Echo& echo, long room) {
    // Doubles from 256, the smallest size, while the result fits: a room of 3000 frames gives
    // 2048, one of 5000 gives 4096.
    long size = 256;
    while (size * 2 <= std::min(kLongestSpectrumFrames, room)) size *= 2;
    std::vector<std::complex<double>> bins(std::size_t(size), 0.0);
    // An echo in the first 64 frames has its window start at frame 0. Past the recording's end the
    // bins keep their zeros.
    const long first = std::max(0L, echo.frame - kFramesBeforePeak);
    for (long n = 0; n < size && first + n < mono.frames(); ++n) {
        bins[std::size_t(n)] = double(mono.at(first + n, 0)) * window(n, size);
    }
    fourierTransform(bins);
    RepeatSpectrum spectrum{echo, double(mono.sampleRate) / double(size), {}};
    // The input is real, so the upper half of the bins mirrors the lower; size / 2 + 1 levels are
    // enough.
    for (long k = 0; k <= size / 2; ++k) {
        spectrum.levelDb.push_back(decibels(std::abs(bins[std::size_t(k)])));
    }
    return spectrum;
}

}  // namespace

// The lower bound keeps silence from giving minus infinity: 0 becomes -200 dB.
double decibels(double level) { return 20.0 * std::log10(std::max(level, 1e-10)); }

std::vector<Echo> findEchoes(const Recording& sound, int channel) {
    const long window = spacingFrames(sound.sampleRate);
    const float floor = float(std::pow(10.0, kEchoFloorDb / 20.0));
    std::vector<Echo> echoes;
    for (long f = 0; f < sound.frames(); ++f) {
        const float level = std::fabs(sound.at(f, channel));
        if (level < floor) continue;
        bool loudest = true;
        const long last = std::min(sound.frames() - 1, f + window);
        for (long g = std::max(0L, f - window); g <= last && loudest; ++g) {
            const float other = std::fabs(sound.at(g, channel));
            // Among equal peaks the earliest wins: with the same level at frames 100 and 101,
            // frame 101 is dropped because of frame 100.
            loudest = other < level || (other == level && g >= f);
        }
        if (loudest) echoes.push_back({f, double(f) / sound.sampleRate, decibels(level)});
    }
    return echoes;
}

std::vector<double> peakLevels(const Recording& sound, int channel, int columns) {
    std::vector<double> levels(std::size_t(columns), decibels(0.0));
    for (long f = 0; f < sound.frames(); ++f) {
        // f stays below the frame count, so the column stays below columns: frame 999 of 1000
        // falls into column 9 of 10. With more columns than frames, some keep -200 dB.
        const auto column = std::size_t(f * columns / std::max(sound.frames(), 1L));
        levels[column] = std::max(levels[column], decibels(std::fabs(sound.at(f, channel))));
    }
    return levels;
}

std::vector<RepeatSpectrum> repeatSpectra(const Recording& sound, std::size_t most) {
    const Recording mono = sumOfChannels(sound);
    const std::vector<Echo> echoes = findEchoes(mono, 0);
    // Peaks closer to the start than the spacing are passed over, so the direct sound there is not
    // taken for the first repeat.
    const auto first = std::find_if(echoes.begin(), echoes.end(), [&](const Echo& echo) {
        return echo.frame >= spacingFrames(sound.sampleRate);
    });
    std::vector<RepeatSpectrum> spectra;
    if (first == echoes.end()) return spectra;
    const long tolerance = long(kRepeatToleranceMs * sound.sampleRate / 1000.0);
    for (std::size_t repeat = 1; repeat <= most; ++repeat) {
        // With the first echo at frame 22050, the third repeat is expected at 66150, and at 44100
        // Hz may be up to 220 frames off.
        const long expected = long(repeat) * first->frame;
        const auto found = std::find_if(first, echoes.end(), [&](const Echo& echo) {
            return std::labs(echo.frame - expected) <= tolerance;
        });
        // Stops at the first missing repeat, so the list has no gaps and entry i is always repeat
        // i + 1.
        if (found == echoes.end()) break;
        // The window ends before the next echo of either line.
        const long next = found + 1 == echoes.end() ? mono.frames() : (found + 1)->frame;
        spectra.push_back(spectrumAt(mono, *found, next - found->frame));
    }
    return spectra;
}

}  // namespace ondrel::render
