/*
 * Follows symbolic links one at a time, so that a chain ending at a missing file still gives a
 * name, and compares files by identity rather than by spelling.
 */
#include "OutputPath.h"

#include <sys/stat.h>
#include <unistd.h>

#include <vector>

#include "RenderErrors.h"

namespace ondrel::render {
namespace {

// As the kernel allows before it answers ELOOP.
constexpr int kMostLinks = 40;

std::string folderOf(const std::string& path) {
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? "" : path.substr(0, slash + 1);
}

}  // namespace

std::string outputTarget(const std::string& path) {
    std::string target = path;
    struct stat status {};
    // The limit ends a chain that loops back on itself.
    for (int links = 0;
         links < kMostLinks && lstat(target.c_str(), &status) == 0 && S_ISLNK(status.st_mode);
         ++links) {
        std::vector<char> buffer(std::size_t(status.st_size) + 256);
        const ssize_t length = readlink(target.c_str(), buffer.data(), buffer.size());
        // A full buffer may hold a shortened name, so the walk stops at the link itself.
        if (length <= 0 || std::size_t(length) >= buffer.size()) break;
        const std::string next(buffer.data(), std::size_t(length));
        // A relative link counts from its own folder: /a/x leading to ../b becomes /a/../b.
        target = next.front() == '/' ? next : folderOf(target) + next;
    }
    return target;
}

void refuseOverwritingInput(const std::string& input, const std::string& output) {
    struct stat in {};
    struct stat out {};
    // An output not there yet cannot be the input.
    if (stat(input.c_str(), &in) != 0 || stat(output.c_str(), &out) != 0) return;
    if (in.st_dev == out.st_dev && in.st_ino == out.st_ino) {
        throw CommandLineError("OUTPUT " + output + " is the input file " + input +
                               "; the render would overwrite it: give another name");
    }
}

}  // namespace ondrel::render
