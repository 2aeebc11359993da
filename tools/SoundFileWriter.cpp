/*
 * Writes float frames as WAV through libsndfile, choosing once, at construction, between the
 * stream writer and the file writer. Calls run constructor, write as often as needed, then finish,
 * which reports errors. Without finish, the destructor closes both handles silently.
 */
#include "SoundFileWriter.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "RenderErrors.h"
#include "StreamWav.h"

namespace ondrel::render {

SoundFileWriter::SoundFileWriter(OutputFile& output, int channels, int sampleRate,
                                 SampleFormat format)
    : path(output.path()), stream(!output.writtenBeside()), descriptor(output.takeDescriptor()) {
    // Cleared so that a nonzero errno afterwards points to a system call; otherwise libsndfile's
    // own message is used.
    errno = 0;
    file = stream ? openStreamWav(descriptor, channels, sampleRate, format)
                  : openWav(descriptor, channels, sampleRate, format);
    if (!file) {
        const std::string reason = errno ? std::strerror(errno) : sf_strerror(nullptr);
        close(descriptor);
        throw FileError("cannot write output " + path + ": " + reason);
    }
}

SoundFileWriter::~SoundFileWriter() {
    if (file) {
        sf_close(file);
        close(descriptor);
    }
}

void SoundFileWriter::write(const float* interleaved, int64_t frames) {
    if (sf_writef_float(file, interleaved, frames) != frames) {
        throw FileError("cannot write output " + path + ": " + sf_strerror(file));
    }
}

void SoundFileWriter::finish() {
    // Keeps the first error, since later ones tend to follow from it.
    std::string reason;
    if (stream) {
        if (const int error = sf_error(file)) reason = sf_error_number(error);
        if (const int error = sf_close(file); error && reason.empty()) {
            reason = sf_error_number(error);
        }
        if (close(descriptor) != 0 && reason.empty()) reason = std::strerror(errno);
    } else {
        reason = closeWav(file, descriptor);
    }
    // Both handles are closed by now, even on failure; null stops the destructor closing them
    // again.
    file = nullptr;
    if (!reason.empty()) throw FileError("cannot write output " + path + ": " + reason);
}

}  // namespace ondrel::render
