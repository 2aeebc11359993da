/*
 * Maps a short name to one of the project's file names, then tries the folders for that kind of
 * file in order and answers the first readable hit. Most folders are derived from where the
 * executable lies, so a build tree and an install both work without settings. Whatever is no short
 * name is treated as a path.
 */
#include "PluginLocator.h"

#include <unistd.h>

#include <cctype>
#include <cstdlib>
#include <vector>

#include "PluginLoadError.h"
#include "RenderErrors.h"

namespace ondrel::render {
namespace {

std::string executableFolder() {
    std::vector<char> path(4096);
    // readlink adds no terminator, so the string below is built from the length it returns. On
    // failure the folder becomes ".", the current directory.
    const ssize_t length = readlink("/proc/self/exe", path.data(), path.size() - 1);
    if (length <= 0) return ".";
    const std::string executable(path.data(), std::size_t(length));
    return executable.substr(0, executable.rfind('/'));
}

std::vector<std::string> searchFolders() {
    const std::string here = executableFolder();
    // The order is the priority: a plug-in beside the executable is taken before an installed one.
    std::vector<std::string> folders = {here, here + "/../lib/vst"};
#ifdef ONDREL_VST_INSTALL_DIR
    folders.push_back(ONDREL_VST_INSTALL_DIR);
#endif
    // Without HOME this folder is left out, as a std::string must not be built from a null
    // pointer.
    if (const char* home = std::getenv("HOME")) folders.push_back(std::string(home) + "/.vst");
    return folders;
}

// The VST 3 bundles: in the build tree's vst3/, the install's lib/vst3 and ~/.vst3.
std::vector<std::string> vst3SearchFolders() {
    const std::string here = executableFolder();
    std::vector<std::string> folders = {here + "/vst3", here + "/../lib/vst3"};
    if (const char* home = std::getenv("HOME")) folders.push_back(std::string(home) + "/.vst3");
    return folders;
}

std::vector<std::string> clapFolders() {
    const std::string here = executableFolder();
    std::vector<std::string> folders = {here + "/clap", here + "/../lib/clap"};
    if (const char* home = std::getenv("HOME")) folders.push_back(std::string(home) + "/.clap");
    return folders;
}

// The text must be longer than the ending, so ".so" alone does not count and stripping a suffix
// leaves at least one character.
bool endsWith(const std::string& text, const std::string& end) {
    return text.size() > end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// The file a short name stands for, or empty: "ondrel" and "lite" as the file names are
// spelled too, in any case, with or without the suffix and the hyphen ("OndrelLite.so",
// "ondrel-lite"); with ".vst3" they stand for the VST 3 bundles, with ".clap" for the CLAP
// files.
std::string ownPluginFile(const std::string& choice) {
    std::string name;
    for (unsigned char c : choice) {
        if (c != '-') name += char(std::tolower(c));
    }
    std::string extension = ".so";
    // For example "Ondrel-Lite.VST3" has become "ondrellite.vst3" by now; stripping leaves
    // "ondrellite" and the extension ".vst3", which gives "OndrelLite.vst3".
    for (const std::string suffix : {".so", ".vst3", ".clap"}) {
        if (endsWith(name, suffix)) {
            name.resize(name.size() - suffix.size());
            extension = suffix;
        }
    }
    if (name == "ondrel") return "Ondrel" + extension;
    if (name == "lite" || name == "ondrellite") return "OndrelLite" + extension;
    return "";
}

}  // namespace

std::string locatePlugin(const std::string& choice) {
    const std::string file = ownPluginFile(choice);
    if (file.empty()) {
        // Short names were tested first, so a local file called "lite" has to be given as
        // "./lite". A choice with a slash is answered without checking that it exists.
        if (choice.find('/') != std::string::npos || access(choice.c_str(), F_OK) == 0) {
            return choice;
        }
        throw CommandLineError("--plugin " + choice +
                               ": no such file; the short names are ondrel and lite (in any "
                               "case, with or without .so; with .vst3 or .clap the VST 3 and CLAP "
                               "builds), anything else is a plug-in's path");
    }

    std::string looked;
    // ownPluginFile put the suffix on, so it alone decides which folders are searched.
    const std::vector<std::string> folders = endsWith(file, ".vst3")   ? vst3SearchFolders()
                                             : endsWith(file, ".clap") ? clapFolders()
                                                                       : searchFolders();
    for (const std::string& folder : folders) {
        const std::string candidate = folder + "/" + file;
        // An unreadable file is passed over and the next folder tried. The check also works for
        // directories, which VST 3 bundles are.
        if (access(candidate.c_str(), R_OK) == 0) return candidate;
        looked += (looked.empty() ? "" : ", ") + folder;
    }
    throw host::PluginLoadError("cannot find " + file + " (looked in " + looked + ")");
}

}  // namespace ondrel::render
