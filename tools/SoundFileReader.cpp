/*
 * Opens an audio file through libsndfile, owns the handle, and hands out its samples as floats.
 */
#include "SoundFileReader.h"

#include "RenderErrors.h"

namespace ondrel::render {

SoundFileReader::SoundFileReader(const std::string& path)
    : file(sf_open(path.c_str(), SFM_READ, &info)) {
    if (!file) throw FileError("cannot read input " + path + ": " + sf_strerror(nullptr));
    if (info.samplerate <= 0 || info.channels <= 0) {
        // A throwing constructor gets no destructor call, so the file must be closed here.
        sf_close(file);
        throw FileError("cannot read input " + path + ": no sample rate or channels");
    }
}

SoundFileReader::~SoundFileReader() { sf_close(file); }

int64_t SoundFileReader::read(float* interleaved, int64_t frames) {
    return sf_readf_float(file, interleaved, frames);
}

}  // namespace ondrel::render
