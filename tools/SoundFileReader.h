// An audio file of any format libsndfile reads, read in blocks of interleaved frames.
#pragma once

#include <sndfile.h>

#include <cstdint>
#include <string>

namespace ondrel::render {

class SoundFileReader {
  public:
    // Throws FileError when the file is missing or not audio libsndfile knows.
    explicit SoundFileReader(const std::string& path);
    ~SoundFileReader();

    SoundFileReader(const SoundFileReader&) = delete;
    SoundFileReader& operator=(const SoundFileReader&) = delete;

    int channels() const { return info.channels; }
    int sampleRate() const { return info.samplerate; }
    int64_t frames() const { return info.frames; }

    // Reads up to frames frames into interleaved; answers how many it read, 0 at the end.
    int64_t read(float* interleaved, int64_t frames);

  private:
    SF_INFO info{};
    SNDFILE* file;
};

}  // namespace ondrel::render
