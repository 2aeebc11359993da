// A WAV file written beside its final name and moved there only when complete, so a failed run
// never leaves a half-written file under the name the user gave.
#pragma once

#include <sndfile.h>

#include <cstdint>
#include <string>

#include "WavFile.h"

namespace ondrel::render {

class SoundFileWriter {
  public:
    // Throws FileError when the folder of path cannot take a new file.
    SoundFileWriter(const std::string& path, int channels, int sampleRate, SampleFormat format);
    // Removes the temporary file unless commit() ran.
    ~SoundFileWriter();

    SoundFileWriter(const SoundFileWriter&) = delete;
    SoundFileWriter& operator=(const SoundFileWriter&) = delete;

    // Throws FileError when the disk takes fewer frames than given.
    void write(const float* interleaved, int64_t frames);
    // Closes the file and gives it its final name; throws FileError when that fails.
    void commit();

  private:
    std::string path;
    std::string temporaryPath;
    SNDFILE* file = nullptr;
    int descriptor = -1;
};

}  // namespace ondrel::render
