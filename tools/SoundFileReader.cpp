#include "SoundFileReader.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>

#include "RenderErrors.h"

namespace ondrel::render {
namespace {

// libsndfile's own words for a file it could not open ("System error : No such file or
// directory.") become the system's, when there is no file to read.
void refuseMissing(const std::string& path) {
    struct stat status {};
    if (stat(path.c_str(), &status) != 0) {
        throw FileError("cannot read input " + path + ": " + std::strerror(errno));
    }
}

}  // namespace

SoundFileReader::SoundFileReader(const std::string& path)
    : file((refuseMissing(path), sf_open(path.c_str(), SFM_READ, &info))) {
    if (!file) throw FileError("cannot read input " + path + ": " + sf_strerror(nullptr));
    if (info.samplerate <= 0 || info.channels <= 0) {
        sf_close(file);
        throw FileError("cannot read input " + path + ": no sample rate or channels");
    }
}

SoundFileReader::~SoundFileReader() { sf_close(file); }

int64_t SoundFileReader::read(float* interleaved, int64_t frames) {
    return sf_readf_float(file, interleaved, frames);
}

}  // namespace ondrel::render
