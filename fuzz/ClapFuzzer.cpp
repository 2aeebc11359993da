// libFuzzer target: any sequence of CLAP host calls on the plug-in file linked in with it.
#include <cstddef>
#include <cstdint>

#include "ClapAbi.h"
#include "ClapHostCalls.h"

extern "C" const ondrel::clap::PluginEntry clap_entry;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    ondrel::fuzz::runClapHostCalls(clap_entry, data, size);
    return 0;
}
