/*
 * Instantiates the shared plug-in entry point for TapeDelay, passing the name ondrelMain.
 */
#include "PluginEntry.h"
#include "TapeDelay.h"

ONDREL_PLUGIN_ENTRY(ondrel::TapeDelay, ondrelMain)
