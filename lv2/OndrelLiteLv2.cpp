/*
 * Ties the LV2 wrapper template, instantiated for TapeDelayCI, to kOndrelLiteUri.
 */
#include "Lv2Plugin.h"
#include "Lv2Uris.h"
#include "TapeDelayCI.h"

ONDREL_LV2_ENTRY(ondrel::lv2::Lv2Plugin<ondrel::TapeDelayCI>, ondrel::lv2::kOndrelLiteUri)
