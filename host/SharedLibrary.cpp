#include "SharedLibrary.h"

#include <dlfcn.h>

#include "PluginLoadError.h"

namespace ondrel::host {
namespace {

// The loader searches its library path for a bare name; a plug-in is always a file.
std::string asFilePath(const std::string& path) {
    return path.find('/') == std::string::npos ? "./" + path : path;
}

}  // namespace

SharedLibrary::SharedLibrary(const std::string& path)
    : handle(dlopen(asFilePath(path).c_str(), RTLD_NOW | RTLD_LOCAL)) {
    if (!handle) {
        const char* reason = dlerror();
        throw PluginLoadError("cannot load " + std::string(reason ? reason : path));
    }
}

SharedLibrary::~SharedLibrary() { dlclose(handle); }

void* SharedLibrary::symbol(const char* name) const { return dlsym(handle, name); }

}  // namespace ondrel::host
