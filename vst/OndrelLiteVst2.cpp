/*
 * Exports the entry point that creates a TapeDelayCI behind the VST 2 binding.
 */
#include "PluginEntry.h"
#include "TapeDelayCI.h"
#include "Vst2Effect.h"

ONDREL_PLUGIN_ENTRY(ondrel::vst::Vst2Effect<ondrel::TapeDelayCI>, ondrelLiteMain)
