#include "SoundFileWriter.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include "InterruptCleanup.h"
#include "RenderErrors.h"

namespace ondrel::render {
namespace {

std::string temporaryPathBeside(const std::string& path) {
    const auto slash = path.rfind('/');
    const std::string folder = slash == std::string::npos ? "" : path.substr(0, slash + 1);
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    return folder + "." + name + ".XXXXXX";
}

// mkstemp creates the file for its owner alone; a finished WAV gets the usual permissions.
void allowWhatUmaskAllows(int descriptor) {
    const mode_t mask = umask(0);
    umask(mask);
    fchmod(descriptor, 0666 & ~mask);
}

int sndfileFormat(SampleFormat format) {
    return SF_FORMAT_WAV | (format == SampleFormat::Pcm24 ? SF_FORMAT_PCM_24 : SF_FORMAT_FLOAT);
}

}  // namespace

SoundFileWriter::SoundFileWriter(const std::string& path, int channels, int sampleRate,
                                 SampleFormat format)
    : path(path), temporaryPath(temporaryPathBeside(path)) {
    std::vector<char> pattern(temporaryPath.begin(), temporaryPath.end());
    pattern.push_back('\0');
    const int descriptor = mkstemp(pattern.data());
    if (descriptor < 0) {
        throw FileError("cannot write output " + path + ": " + std::strerror(errno));
    }
    temporaryPath = pattern.data();
    removeOnInterrupt(temporaryPath);
    allowWhatUmaskAllows(descriptor);
    SF_INFO info{};
    info.channels = channels;
    info.samplerate = sampleRate;
    info.format = sndfileFormat(format);
    file = sf_open_fd(descriptor, SFM_WRITE, &info, SF_TRUE);
    if (!file) {
        const std::string reason = sf_strerror(nullptr);
        close(descriptor);
        keepOnInterrupt();
        std::remove(temporaryPath.c_str());
        throw FileError("cannot write output " + path + ": " + reason);
    }
    if (format == SampleFormat::Pcm24) sf_command(file, SFC_SET_CLIPPING, nullptr, SF_TRUE);
}

SoundFileWriter::~SoundFileWriter() {
    if (file) {
        sf_close(file);
        keepOnInterrupt();
        std::remove(temporaryPath.c_str());
    }
}

void SoundFileWriter::write(const float* interleaved, int64_t frames) {
    if (sf_writef_float(file, interleaved, frames) != frames) {
        throw FileError("cannot write output " + path + ": " + sf_strerror(file));
    }
}

void SoundFileWriter::commit() {
    const int closed = sf_close(file);
    file = nullptr;
    const bool renamed = closed == 0 && std::rename(temporaryPath.c_str(), path.c_str()) == 0;
    const std::string reason = closed != 0 ? sf_error_number(closed) : std::strerror(errno);
    keepOnInterrupt();
    if (!renamed) {
        std::remove(temporaryPath.c_str());
        throw FileError("cannot write output " + path + ": " + reason);
    }
}

}  // namespace ondrel::render
