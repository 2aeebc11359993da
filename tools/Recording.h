// A whole sound file in memory, for the tools that look at a render after the fact.
#pragma once

#include <string>
#include <vector>

namespace ondrel::render {

struct Recording {
    int channels = 1;
    int sampleRate = 44100;
    std::vector<float> samples;  // interleaved

    long frames() const { return long(samples.size()) / channels; }
    float at(long frame, int channel) const {
        return samples[std::size_t(frame) * std::size_t(channels) + std::size_t(channel)];
    }
    double seconds() const { return double(frames()) / sampleRate; }
};

// Throws FileError when the file cannot be read.
Recording readRecording(const std::string& path);

}  // namespace ondrel::render
