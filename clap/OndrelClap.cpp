/*
 * Describes the stereo TapeDelay to hosts and exports it as this library's clap_entry.
 */
#include "ClapEntry.h"
#include "ClapIds.h"
#include "TapeDelay.h"

namespace ondrel::clap {
namespace {
constexpr const char* kFeatures[] = {"audio-effect", "delay", "stereo", nullptr};
}
// Gives the constant external linkage, which a namespace-scope const lacks by default.
extern const PluginDescriptor kOndrelDescriptor;
const PluginDescriptor kOndrelDescriptor{
    kVersion,
    kOndrelId,
    "Ondrel",
    "Ondrel",
    "",
    "",
    "",
    ONDREL_VERSION,
    "Two tempo-synchronised tape delays from a mono input to stereo, each with its own "
    "feedback, level, position and auto-pan",
    kFeatures};
}  // namespace ondrel::clap

ONDREL_CLAP_ENTRY(ondrel::TapeDelay, ondrel::clap::kOndrelDescriptor)
