// The table for a binary that links libX11 and libcairo itself (the LV2 UI, the test host).
#include "XLibrary.h"

namespace ondrel::editor {

const XLibrary* xLibrary() {
    static const XLibrary table = [] {
        XLibrary linked;
#define ONDREL_X_LINK(library, function) linked.function = &::function;
        ONDREL_X_FUNCTIONS(ONDREL_X_LINK)
#undef ONDREL_X_LINK
        return linked;
    }();
    return &table;
}

}  // namespace ondrel::editor
