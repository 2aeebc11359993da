/*
 * Opens the descriptor the output is written through and settles what becomes of the file
 * afterwards. The constructor either connects to or opens something special already at the path,
 * or creates a temporary file in the same folder and registers it for removal on a signal. The
 * writer takes the descriptor, then commit() renames the temporary file; without commit() the
 * destructor deletes it. An empty temporaryPath marks the direct case, where neither has a file to
 * rename or delete.
 */
#include "OutputFile.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include "InterruptCleanup.h"
#include "RenderErrors.h"

namespace ondrel::render {
namespace {

// Staying in the same folder keeps the later rename within one directory: "out/a.wav" gives
// "out/.a.wav.XXXXXX", and a bare "a.wav" gives ".a.wav.XXXXXX".
std::string temporaryPathBeside(const std::string& path) {
    const auto slash = path.rfind('/');
    const std::string folder = slash == std::string::npos ? "" : path.substr(0, slash + 1);
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    return folder + "." + name + ".XXXXXX";
}

// mkstemp creates the file for its owner alone; a finished WAV gets the usual permissions.
void allowWhatUmaskAllows(int descriptor) {
    // The mask can only be read by setting it, so it is put back at once; a mask of 022 gives
    // 0644.
    const mode_t mask = umask(0);
    umask(mask);
    fchmod(descriptor, 0666 & ~mask);
}

// A socket is not opened but connected to; its listener reads the stream.
int connectTo(const std::string& path) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // Equal length is refused too, since the terminating null needs the last byte.
    if (path.size() >= sizeof address.sun_path) {
        errno = ENAMETOOLONG;
        return -1;
    }
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    const int socketDescriptor = socket(AF_UNIX, SOCK_STREAM, 0);
    if (socketDescriptor < 0) return -1;
    if (connect(socketDescriptor, reinterpret_cast<const sockaddr*>(&address), sizeof address) !=
        0) {
        // close() may change errno, which the caller turns into the error message.
        const int error = errno;
        close(socketDescriptor);
        errno = error;
        return -1;
    }
    return socketDescriptor;
}

[[noreturn]] void cannotWrite(const std::string& path, const std::string& reason) {
    throw FileError("cannot write output " + path + ": " + reason);
}

}  // namespace

OutputFile::OutputFile(const std::string& path) : finalPath(path) {
    struct stat status {};
    if (stat(path.c_str(), &status) == 0 && !S_ISREG(status.st_mode)) {
        // Opening a FIFO waits here for its reader; a folder answers EISDIR.
        descriptor = S_ISSOCK(status.st_mode) ? connectTo(path) : open(path.c_str(), O_WRONLY);
        if (descriptor < 0) cannotWrite(path, std::strerror(errno));
        return;
    }
    std::string pattern = temporaryPathBeside(path);
    // mkstemp writes the chosen name over the X's, so it needs a writable, null-terminated buffer.
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    descriptor = mkstemp(name.data());
    if (descriptor < 0) cannotWrite(path, std::strerror(errno));
    temporaryPath = name.data();
    removeOnInterrupt(temporaryPath);
    allowWhatUmaskAllows(descriptor);
}

OutputFile::~OutputFile() {
    if (descriptor >= 0) close(descriptor);
    if (writtenBeside() && !committed) {
        keepOnInterrupt();
        std::remove(temporaryPath.c_str());
    }
}

int OutputFile::takeDescriptor() {
    const int taken = descriptor;
    // Ownership passes to the caller, so the destructor must not close this number again.
    descriptor = -1;
    return taken;
}

void OutputFile::commit() {
    // Set even if the rename fails, because that branch removes the temporary file itself.
    committed = true;
    if (!writtenBeside()) return;
    const bool renamed = std::rename(temporaryPath.c_str(), finalPath.c_str()) == 0;
    const int error = errno;
    keepOnInterrupt();
    if (!renamed) {
        std::remove(temporaryPath.c_str());
        cannotWrite(finalPath, std::strerror(error));
    }
}

}  // namespace ondrel::render
