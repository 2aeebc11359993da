#include "Lv2Ui.h"
#include "Lv2Uris.h"

// The input, the two outputs, then the controls.
using OndrelUi = ondrel::lv2::Lv2Ui<ondrel::editor::ondrelEditor, 3>;

LV2_SYMBOL_EXPORT const LV2UI_Descriptor* lv2ui_descriptor(uint32_t index) {
    static const LV2UI_Descriptor descriptor = OndrelUi::descriptor(ondrel::lv2::kOndrelUiUri);
    return index == 0 ? &descriptor : nullptr;
}
