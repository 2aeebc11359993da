/*
 * Builds each signal once, on its first use, and returns a reference that stays valid until the
 * program's static objects are destroyed.
 */
#include "Signals.h"

#include <random>

namespace ondrel::bench {

const std::vector<float>& whiteNoise() {
    static const std::vector<float> noise = [] {
        std::vector<float> samples(kSignalFrames);
        // The fixed seed gives each run the same samples, so figures remain comparable.
        std::mt19937 rng(7);
        std::uniform_real_distribution<float> level(-1.0f, 1.0f);
        for (float& x : samples) x = level(rng);
        return samples;
    }();
    return noise;
}

const std::vector<float>& impulseThenSilence() {
    static const std::vector<float> impulse = [] {
        std::vector<float> samples(kSignalFrames, 0.0f);
        samples[0] = 1.0f;
        return samples;
    }();
    return impulse;
}

}  // namespace ondrel::bench
