/*
 * Exports the entry point that creates a TapeDelay behind the VST 2 binding.
 */
#include "PluginEntry.h"
#include "TapeDelay.h"
#include "Vst2Effect.h"

ONDREL_PLUGIN_ENTRY(ondrel::vst::Vst2Effect<ondrel::TapeDelay>, ondrelMain)
