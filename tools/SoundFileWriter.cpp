/*
 * Writes samples to a temporary file beside the target, which commit() renames into place. The
 * constructor creates that file and registers it with removeOnInterrupt; commit(), the destructor
 * and a failed open each call keepOnInterrupt once they are done with it. The file handle tells
 * the destructor whether commit() ran: it is null from then on, so write() must come before
 * commit().
 */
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

// "out/a.wav" gives "out/.a.wav.XXXXXX". The same folder keeps both names on one file system,
// which rename needs.
std::string temporaryPathBeside(const std::string& path) {
    const auto slash = path.rfind('/');
    const std::string folder = slash == std::string::npos ? "" : path.substr(0, slash + 1);
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    return folder + "." + name + ".XXXXXX";
}

// mkstemp creates the file for its owner alone; a finished WAV gets the usual permissions.
void allowWhatUmaskAllows(int descriptor) {
    // umask can only be read by setting it, hence the second call.
    const mode_t mask = umask(0);
    umask(mask);
    fchmod(descriptor, 0666 & ~mask);
}

}  // namespace

SoundFileWriter::SoundFileWriter(const std::string& path, int channels, int sampleRate,
                                 SampleFormat format)
    : path(path), temporaryPath(temporaryPathBeside(path)) {
    // mkstemp overwrites the X's in place, so it needs a writable, terminated copy.
    std::vector<char> pattern(temporaryPath.begin(), temporaryPath.end());
    pattern.push_back('\0');
    descriptor = mkstemp(pattern.data());
    if (descriptor < 0) {
        throw FileError("cannot write output " + path + ": " + std::strerror(errno));
    }
    temporaryPath = pattern.data();
    removeOnInterrupt(temporaryPath);
    allowWhatUmaskAllows(descriptor);
    file = openWav(descriptor, channels, sampleRate, format);
    if (!file) {
        const std::string reason = sf_strerror(nullptr);
        close(descriptor);
        keepOnInterrupt();
        std::remove(temporaryPath.c_str());
        throw FileError("cannot write output " + path + ": " + reason);
    }
}

SoundFileWriter::~SoundFileWriter() {
    if (file) {
        sf_close(file);
        close(descriptor);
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
    std::string reason = closeWav(file, descriptor);
    // closeWav has closed both handles; null keeps the destructor from closing them again.
    file = nullptr;
    if (reason.empty() && std::rename(temporaryPath.c_str(), path.c_str()) != 0) {
        reason = std::strerror(errno);
    }
    keepOnInterrupt();
    if (!reason.empty()) {
        std::remove(temporaryPath.c_str());
        throw FileError("cannot write output " + path + ": " + reason);
    }
}

}  // namespace ondrel::render
