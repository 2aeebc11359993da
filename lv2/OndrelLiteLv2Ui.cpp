/*
 * Hands the host the editor's UI descriptor at index 0 and null at every other index, which ends
 * its enumeration.
 */
#include "Lv2Ui.h"
#include "Lv2Uris.h"

// The input, the output, then the controls.
using OndrelLiteUi = ondrel::lv2::Lv2Ui<ondrel::editor::ondrelLiteEditor, 2>;

LV2_SYMBOL_EXPORT const LV2UI_Descriptor* lv2ui_descriptor(uint32_t index) {
    static const LV2UI_Descriptor descriptor =
        OndrelLiteUi::descriptor(ondrel::lv2::kOndrelLiteUiUri);
    return index == 0 ? &descriptor : nullptr;
}
