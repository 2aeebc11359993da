/*
 * Builds the module that offers ondrel::TapeDelay to VST 3 hosts.
 */
#include "ModuleEntry.h"
#include "TapeDelay.h"

ONDREL_VST3_ENTRY(ondrel::TapeDelay, ONDREL_VST3_NAME)
