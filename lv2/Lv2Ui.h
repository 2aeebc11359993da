// The LV2 UI of an effect: the editor in the host's ui:parent window, its edits written to the
// control ports as the port values the plug-in reads, the host's port events shown. It runs on
// the host's UI thread through ui:idleInterface and never touches the plug-in instance.
#pragma once

#include <lv2/core/lv2.h>
#include <lv2/ui/ui.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "Editor.h"
#include "PortValue.h"

namespace ondrel::lv2 {

// Control port i of the effect's table is port firstControl + i.
template <const editor::EditorEffect& (*Effect)(), uint32_t FirstControl>
class Lv2Ui final : public editor::EditSink {
  public:
    // No exception leaves for the host's C code: a UI that cannot be made is none.
    static LV2UI_Handle instantiate(const LV2UI_Descriptor*, const char*, const char*,
                                    LV2UI_Write_Function write, LV2UI_Controller controller,
                                    LV2UI_Widget* widget,
                                    const LV2_Feature* const* features) noexcept {
        try {
            return make(write, controller, widget, features);
        } catch (...) {
            return nullptr;
        }
    }

    static void cleanup(LV2UI_Handle handle) { delete static_cast<Lv2Ui*>(handle); }

    static void portEvent(LV2UI_Handle handle, uint32_t port, uint32_t size, uint32_t format,
                          const void* buffer) {
        Lv2Ui& ui = *static_cast<Lv2Ui*>(handle);
        const uint32_t index = port - FirstControl;
        if (format != 0 || size != sizeof(float) || port < FirstControl ||
            index >= uint32_t(Effect().numParameters))
            return;
        float portValue;
        std::memcpy(&portValue, buffer, sizeof portValue);
        float value = 0.0f;
        if (effectValue(Effect().parameters[index], portValue, value))
            ui.editor->setValue(int32_t(index), value);
    }

    static const void* extensionData(const char* uri) {
        // A repaint that runs out of memory is skipped; the next idle call tries again.
        static const LV2UI_Idle_Interface idle{[](LV2UI_Handle handle) noexcept {
            try {
                static_cast<Lv2Ui*>(handle)->editor->idle();
            } catch (...) {
            }
            return 0;
        }};
        static const LV2UI_Resize resize{nullptr, [](LV2UI_Feature_Handle handle, int w, int h) {
                                             static_cast<Lv2Ui*>(handle)->editor->setSize(w, h);
                                             return 0;
                                         }};
        if (!std::strcmp(uri, LV2_UI__idleInterface)) return &idle;
        if (!std::strcmp(uri, LV2_UI__resize)) return &resize;
        return nullptr;
    }

    static constexpr LV2UI_Descriptor descriptor(const char* uri) {
        return {uri, instantiate, cleanup, portEvent, extensionData};
    }

    void beginEdit(int32_t index) override { touched(index, true); }
    void performEdit(int32_t index, float value) override {
        const float portValue = float(lv2::portValue(Effect().parameters[index], value));
        write(controller, FirstControl + uint32_t(index), sizeof portValue, 0, &portValue);
    }
    void endEdit(int32_t index) override { touched(index, false); }

  private:
    static LV2UI_Handle make(LV2UI_Write_Function write, LV2UI_Controller controller,
                             LV2UI_Widget* widget, const LV2_Feature* const* features) {
        void* parent = nullptr;
        const LV2UI_Resize* resize = nullptr;
        const LV2UI_Touch* touch = nullptr;
        for (int i = 0; features && features[i]; ++i) {
            if (!std::strcmp(features[i]->URI, LV2_UI__parent)) parent = features[i]->data;
            if (!std::strcmp(features[i]->URI, LV2_UI__resize))
                resize = static_cast<const LV2UI_Resize*>(features[i]->data);
            if (!std::strcmp(features[i]->URI, LV2_UI__touch))
                touch = static_cast<const LV2UI_Touch*>(features[i]->data);
        }
        if (!parent || !write) return nullptr;
        auto ui = std::unique_ptr<Lv2Ui>(new Lv2Ui(write, controller, touch));
        ui->editor = editor::Editor::open(Effect(), reinterpret_cast<uintptr_t>(parent), 1.0, *ui,
                                          ui->values.data());
        if (!ui->editor) return nullptr;
        *widget = reinterpret_cast<LV2UI_Widget>(uintptr_t(ui->editor->window()));
        if (resize) resize->ui_resize(resize->handle, ui->editor->width(), ui->editor->height());
        return ui.release();
    }

    Lv2Ui(LV2UI_Write_Function write, LV2UI_Controller controller, const LV2UI_Touch* touch)
        : write(write), controller(controller), touch(touch) {
        for (int32_t i = 0; i < Effect().numParameters; ++i)
            values.push_back(Effect().parameters[i].defaultValue);
    }

    void touched(int32_t index, bool grabbed) {
        if (touch) touch->touch(touch->handle, FirstControl + uint32_t(index), grabbed);
    }

    const LV2UI_Write_Function write;
    const LV2UI_Controller controller;
    const LV2UI_Touch* const touch;
    std::vector<float> values;  // until the host's port events arrive
    std::unique_ptr<editor::Editor> editor;
};

}  // namespace ondrel::lv2
