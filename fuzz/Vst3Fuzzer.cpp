// libFuzzer target: any sequence of VST 3 host calls on the module linked in with it.
#include <cstddef>
#include <cstdint>

#include "Vst3HostCalls.h"

extern "C" ondrel::vst3::IPluginFactory* GetPluginFactory();

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    ondrel::fuzz::runVst3HostCalls(GetPluginFactory(), data, size);
    return 0;
}
