// The WAV the renderer writes into what is not a regular file (a pipe, a socket, a device): the
// header goes first with its sizes unknown, as sox writes them, and readers of a stream read
// the samples up to the end of the stream.
#pragma once

#include <sndfile.h>

#include <vector>

#include "WavFile.h"

namespace ondrel::render {

// The same format chunk a finished file has, with the largest whole-frame sizes below 2 GB.
std::vector<unsigned char> streamWavHeader(int channels, int sampleRate, SampleFormat format);

// Writes the header on descriptor, then answers libsndfile's raw writer for the samples, which
// converts them as the file's writer does; null when either fails. descriptor stays open.
SNDFILE* openStreamWav(int descriptor, int channels, int sampleRate, SampleFormat format);

}  // namespace ondrel::render
