// The WAV file the renderer writes: RF64 once it outgrows the 4 GB a WAV's size fields hold,
// a plain WAV below that, with a header every common reader opens without a warning.
#pragma once

#include <sndfile.h>

#include <string>

namespace ondrel::render {

enum class SampleFormat { Float32, Pcm24 };

// Starts the file on an open, empty descriptor, which stays open; null when libsndfile refuses.
SNDFILE* openWav(int descriptor, int channels, int sampleRate, SampleFormat format);

// Finishes the file: closes it, rewrites its header (see WavFile.cpp) and closes descriptor.
// Answers why that failed, or an empty text.
std::string closeWav(SNDFILE* file, int descriptor);

}  // namespace ondrel::render
