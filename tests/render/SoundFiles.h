// Audio files for the renderer's tests, written and read through libsndfile.
#pragma once

#include <string>
#include <vector>

namespace ondrel::testing {

struct Sound {
    int channels = 1;
    int sampleRate = 44100;
    int format = 0;              // libsndfile's major format | subtype, as read back
    std::vector<float> samples;  // interleaved
    long frames() const { return long(samples.size()) / channels; }
    float at(long frame, int channel) const { return samples[frame * channels + channel]; }
};

// A sound of frames silent frames with a unit impulse at frame 0 in each channel listed.
Sound impulse(int channels, int sampleRate, long frames, std::vector<int> impulseChannels = {0});

// format is libsndfile's major format | subtype; throws on failure.
void writeSound(const std::string& path, const Sound& sound, int format);
Sound readSound(const std::string& path);

}  // namespace ondrel::testing
