/*
 * Describes the mono TapeDelayCI to hosts and exports it as this library's clap_entry.
 */
#include "ClapEntry.h"
#include "ClapIds.h"
#include "TapeDelayCI.h"

namespace ondrel::clap {
namespace {
// The closing null marks the end, as no count travels with the list.
constexpr const char* kFeatures[] = {"audio-effect", "delay", "mono", nullptr};
}
extern const PluginDescriptor kOndrelLiteDescriptor;
const PluginDescriptor kOndrelLiteDescriptor{
    kVersion,
    kOndrelLiteId,
    "OndrelLite",
    "Ondrel",
    "",
    "",
    "",
    ONDREL_VERSION,
    "A tempo-synchronised tape delay, mono in and out, with feedback and a wet/dry mix",
    kFeatures};
}  // namespace ondrel::clap

ONDREL_CLAP_ENTRY(ondrel::TapeDelayCI, ondrel::clap::kOndrelLiteDescriptor)
