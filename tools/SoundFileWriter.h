// The render's samples written as WAV into an output: a file whose header is finished at the
// end, or a stream (see StreamWav.h) whose header is all at the start.
#pragma once

#include <sndfile.h>

#include <cstdint>
#include <string>

#include "OutputFile.h"
#include "WavFile.h"

namespace ondrel::render {

class SoundFileWriter {
  public:
    // Takes output's descriptor; throws FileError when libsndfile refuses it.
    SoundFileWriter(OutputFile& output, int channels, int sampleRate, SampleFormat format);
    ~SoundFileWriter();

    SoundFileWriter(const SoundFileWriter&) = delete;
    SoundFileWriter& operator=(const SoundFileWriter&) = delete;

    // Throws FileError when the output takes fewer frames than given.
    void write(const float* interleaved, int64_t frames);
    // Completes and closes the WAV; throws FileError when that fails. The output still needs
    // its commit().
    void finish();

  private:
    std::string path;
    bool stream;
    SNDFILE* file = nullptr;
    int descriptor = -1;
};

}  // namespace ondrel::render
