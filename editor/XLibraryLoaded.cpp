// The table for the plug-in modules: libX11 and libcairo opened with dlopen on first use and
// kept for the life of the process (X11 libraries do not survive being unloaded and reloaded).
#include <dlfcn.h>

#include "XLibrary.h"

namespace ondrel::editor {
namespace {

struct Loaded {
    XLibrary table;
    bool complete = false;

    Loaded() {
        void* const x11 = dlopen("libX11.so.6", RTLD_NOW | RTLD_LOCAL);
        void* const cairo = x11 ? dlopen("libcairo.so.2", RTLD_NOW | RTLD_LOCAL) : nullptr;
        if (!cairo) {
            if (x11) dlclose(x11);
            return;
        }
        bool found = true;
#define ONDREL_X_LOAD(library, function)                                                    \
    table.function = reinterpret_cast<decltype(table.function)>(dlsym(library, #function)); \
    found = found && table.function;
        ONDREL_X_FUNCTIONS(ONDREL_X_LOAD)
#undef ONDREL_X_LOAD
        complete = found;
    }
};

}  // namespace

const XLibrary* xLibrary() {
    static const Loaded loaded;
    return loaded.complete ? &loaded.table : nullptr;
}

}  // namespace ondrel::editor
