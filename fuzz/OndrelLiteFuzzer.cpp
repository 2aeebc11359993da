// libFuzzer target: any sequence of host calls on one OndrelLite effect.
#include <cstddef>
#include <cstdint>

#include "HostCallSequence.h"
#include "PluginEntry.h"
#include "TapeDelayCI.h"
#include "Vst2Effect.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    ondrel::fuzz::runHostCalls(ondrel::createEffect<ondrel::vst::Vst2Effect<ondrel::TapeDelayCI>>,
                               data, size);
    return 0;
}
