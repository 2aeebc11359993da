/*
 * Ties the LV2 wrapper template, instantiated for TapeDelay, to kOndrelUri.
 */
#include "Lv2Plugin.h"
#include "Lv2Uris.h"
#include "TapeDelay.h"

ONDREL_LV2_ENTRY(ondrel::lv2::Lv2Plugin<ondrel::TapeDelay>, ondrel::lv2::kOndrelUri)
