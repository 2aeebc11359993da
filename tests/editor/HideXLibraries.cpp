// Preloaded by the test of a machine without libX11 and libcairo: dlopen finds neither.
#include <dlfcn.h>

#include <cstring>

extern "C" void* dlopen(const char* file, int mode) {
    using Open = void* (*)(const char*, int);
    static const Open next = reinterpret_cast<Open>(dlsym(RTLD_NEXT, "dlopen"));
    if (file && (std::strstr(file, "libX11") || std::strstr(file, "libcairo"))) return nullptr;
    return next(file, mode);
}
