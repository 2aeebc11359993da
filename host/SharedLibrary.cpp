#include "SharedLibrary.h"

#include <dlfcn.h>

#include "PluginLoadError.h"

namespace ondrel::host {

SharedLibrary::SharedLibrary(const std::string& path)
    : handle(dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL)) {
    if (!handle) {
        const char* reason = dlerror();
        throw PluginLoadError("cannot open plug-in: " + std::string(reason ? reason : path));
    }
}

SharedLibrary::~SharedLibrary() { dlclose(handle); }

void* SharedLibrary::symbol(const char* name) const { return dlsym(handle, name); }

}  // namespace ondrel::host
