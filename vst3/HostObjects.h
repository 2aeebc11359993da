// What the controller holds of its host: the component handler its edits go to and the
// context it was initialised with, each with a reference of its own. An editor view reaches
// the host through them, as they are when it looks.
#pragma once

#include "Vst3Abi.h"

namespace ondrel::vst3 {

struct HostObjects {
    IComponentHandler* handler = nullptr;
    FUnknown* context = nullptr;

    void forgetContext() {
        if (context) context->release();
        context = nullptr;
    }
};

}  // namespace ondrel::vst3
