/*
 * Builds the module that offers ondrel::TapeDelayCI to VST 3 hosts.
 */
#include "ModuleEntry.h"
#include "TapeDelayCI.h"

ONDREL_VST3_ENTRY(ondrel::TapeDelayCI, ONDREL_VST3_NAME)
