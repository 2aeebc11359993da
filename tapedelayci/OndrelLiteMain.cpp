/*
 * Invokes the plug-in entry macro with TapeDelayCI and the name ondrelLiteMain.
 */
#include "PluginEntry.h"
#include "TapeDelayCI.h"

ONDREL_PLUGIN_ENTRY(ondrel::TapeDelayCI, ondrelLiteMain)
