// A host of an LV2 UI binary, as a host's UI thread drives one: it passes ui:parent, ui:resize,
// ui:idleInterface and ui:touch, records every port write and touch, and sends port events.
#pragma once

#include <X11/Xlib.h>
#include <lv2/ui/ui.h>

#include <cstdint>
#include <string>
#include <vector>

namespace ondrel::testing {

struct UiMessage {
    enum Kind { kWrite, kGrab, kRelease } kind;
    uint32_t port;
    float value;  // the written port value; 0 for a touch
};

class Lv2UiHost {
  public:
    // Loads binary and instantiates the UI named uri inside parent; fails the test (throws)
    // when any step fails.
    Lv2UiHost(const std::string& binary, const std::string& uri, Window parent);
    ~Lv2UiHost();
    Lv2UiHost(const Lv2UiHost&) = delete;
    Lv2UiHost& operator=(const Lv2UiHost&) = delete;

    Window widget() const { return window; }
    // The size the UI last asked for through ui:resize.
    int width() const { return askedWidth; }
    int height() const { return askedHeight; }

    void idle();
    void portEvent(uint32_t port, float value);
    // The UI's own ui:resize interface, as a host calls it when its frame is resized.
    void resize(int width, int height);

    std::vector<UiMessage> messages;

  private:
    static void write(LV2UI_Controller, uint32_t, uint32_t, uint32_t, const void*);
    static int askedResize(LV2UI_Feature_Handle, int, int);
    static void touch(LV2UI_Feature_Handle, uint32_t, bool);

    LV2UI_Resize resizeFeature{this, askedResize};
    LV2UI_Touch touchFeature{this, touch};
    void* library = nullptr;
    const LV2UI_Descriptor* descriptor = nullptr;
    LV2UI_Handle handle = nullptr;
    const LV2UI_Idle_Interface* idleInterface = nullptr;
    const LV2UI_Resize* resizeInterface = nullptr;
    Window window = 0;
    int askedWidth = 0;
    int askedHeight = 0;
};

}  // namespace ondrel::testing
