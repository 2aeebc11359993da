#include "HostCallback.h"

namespace ondrel::host {

intptr_t hostCallback(vst::AEffect*, int32_t opcode, int32_t, intptr_t, void*, float) {
    return opcode == vst::audioMasterVersion ? kHostVersion : 0;
}

}  // namespace ondrel::host
