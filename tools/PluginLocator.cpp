#include "PluginLocator.h"

#include <unistd.h>

#include <cstdlib>
#include <vector>

#include "PluginLoadError.h"

namespace ondrel::render {
namespace {

std::string executableFolder() {
    std::vector<char> path(4096);
    const ssize_t length = readlink("/proc/self/exe", path.data(), path.size() - 1);
    if (length <= 0) return ".";
    const std::string executable(path.data(), std::size_t(length));
    return executable.substr(0, executable.rfind('/'));
}

std::vector<std::string> searchFolders() {
    const std::string here = executableFolder();
    std::vector<std::string> folders = {here, here + "/../lib/vst"};
#ifdef ONDREL_VST_INSTALL_DIR
    folders.push_back(ONDREL_VST_INSTALL_DIR);
#endif
    if (const char* home = std::getenv("HOME")) folders.push_back(std::string(home) + "/.vst");
    return folders;
}

std::vector<std::string> clapFolders() {
    const std::string here = executableFolder();
    std::vector<std::string> folders = {here + "/clap", here + "/../lib/clap"};
    if (const char* home = std::getenv("HOME")) folders.push_back(std::string(home) + "/.clap");
    return folders;
}

}  // namespace

std::string locatePlugin(const std::string& choice) {
    std::string file;
    if (choice == "ondrel") file = "Ondrel.so";
    if (choice == "lite") file = "OndrelLite.so";
    if (choice == "ondrel.clap") file = "Ondrel.clap";
    if (choice == "lite.clap") file = "OndrelLite.clap";
    if (file.empty()) return choice;

    std::string looked;
    const bool clap = file.size() > 5 && file.compare(file.size() - 5, 5, ".clap") == 0;
    for (const std::string& folder : clap ? clapFolders() : searchFolders()) {
        const std::string candidate = folder + "/" + file;
        if (access(candidate.c_str(), R_OK) == 0) return candidate;
        looked += (looked.empty() ? "" : ", ") + folder;
    }
    throw host::PluginLoadError("cannot find " + file + " (looked in " + looked + ")");
}

}  // namespace ondrel::render
