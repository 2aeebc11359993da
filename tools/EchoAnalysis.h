// What the render of a click shows of a delay: where the echoes land and how loud they are, how
// the level falls over time, and how the repeats of the first echo change in colour. Times count
// from the start of the file, where an impulse response has its click.
#pragma once

#include <cstddef>
#include <vector>

#include "Recording.h"

namespace ondrel::render {

// Echoes quieter than this are not counted.
constexpr double kEchoFloorDb = -40.0;
// Two peaks closer than this belong to one echo (a filtered repeat is smeared over a few ms);
// an echo this close to the start is the click itself.
constexpr double kEchoSpacingMs = 20.0;

struct Echo {
    long frame;
    double seconds;
    double levelDb;
};

double decibels(double level);

// In order, each frame of channel at least kEchoFloorDb loud and the loudest within
// kEchoSpacingMs on either side (the first of equal peaks).
std::vector<Echo> findEchoes(const Recording& sound, int channel);

// The peak level in dB of channel over each of columns equal stretches of the sound.
std::vector<double> peakLevels(const Recording& sound, int channel, int columns);

struct RepeatSpectrum {
    Echo echo;  // in the sum of the channels
    double binHz;
    std::vector<double> levelDb;  // from 0 Hz up, relative to the click (a unit impulse: 0 dB)
};

// The first echo of the sum of the channels and its repeats at whole multiples of its time, up
// to most of them, as long as each is found; each with its spectrum.
std::vector<RepeatSpectrum> repeatSpectra(const Recording& sound, std::size_t most);

}  // namespace ondrel::render
