/*
 * Plays the host's part towards an LV2 UI binary. The constructor finds the wanted descriptor,
 * instantiates the UI inside a parent window and fetches the interfaces through which idle and
 * resize later go. Calls from the UI arrive in static callbacks, which recover the object from the
 * pointer given at instantiation; writes and touches go into one list, so their order relative to
 * each other is kept.
 */
#include "Lv2UiHost.h"

#include <dlfcn.h>

#include <cstring>
#include <stdexcept>

namespace ondrel::testing {

Lv2UiHost::Lv2UiHost(const std::string& binary, const std::string& uri, Window parent) {
    library = dlopen(binary.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!library) throw std::runtime_error(dlerror());
    const auto entry =
        reinterpret_cast<LV2UI_DescriptorFunction>(dlsym(library, "lv2ui_descriptor"));
    if (!entry) throw std::runtime_error("no lv2ui_descriptor in " + binary);
    // The entry point returns null past its last descriptor, so the loop ends with descriptor null
    // when no URI matched.
    for (uint32_t i = 0; (descriptor = entry(i)); ++i)
        if (uri == descriptor->URI) break;
    if (!descriptor) throw std::runtime_error("no UI " + uri + " in " + binary);

    static const LV2_Feature idleFeature{LV2_UI__idleInterface, nullptr};
    // The data pointer carries the X window id itself, not the address of a variable holding it.
    const LV2_Feature parentFeature{LV2_UI__parent, reinterpret_cast<void*>(parent)};
    // The UI may keep the touch feature for its life.
    const LV2_Feature resizing{LV2_UI__resize, &resizeFeature};
    const LV2_Feature touching{LV2_UI__touch, &touchFeature};
    const LV2_Feature* const features[] = {&parentFeature, &resizing, &touching, &idleFeature,
                                           nullptr};
    LV2UI_Widget widget = nullptr;
    // Keeps the last slash: "/a/x.lv2/ui.so" gives "/a/x.lv2/". Without a slash, npos + 1 wraps to
    // 0 and the path is empty.
    const std::string bundle = binary.substr(0, binary.rfind('/') + 1);
    handle =
        descriptor->instantiate(descriptor, "", bundle.c_str(), write, this, &widget, features);
    if (!handle) throw std::runtime_error("the UI did not instantiate");
    window = Window(reinterpret_cast<uintptr_t>(widget));
    idleInterface =
        static_cast<const LV2UI_Idle_Interface*>(descriptor->extension_data(LV2_UI__idleInterface));
    resizeInterface = static_cast<const LV2UI_Resize*>(descriptor->extension_data(LV2_UI__resize));
    if (!idleInterface) throw std::runtime_error("the UI has no idle interface");
}

Lv2UiHost::~Lv2UiHost() {
    if (handle) descriptor->cleanup(handle);
    // Kept loaded, as hosts keep UI libraries that link X11.
}

void Lv2UiHost::idle() { idleInterface->idle(handle); }

void Lv2UiHost::portEvent(uint32_t port, float value) {
    descriptor->port_event(handle, port, sizeof value, 0, &value);
}

void Lv2UiHost::resize(int width, int height) { resizeInterface->ui_resize(handle, width, height); }

void Lv2UiHost::write(LV2UI_Controller controller, uint32_t port, uint32_t size, uint32_t format,
                      const void* buffer) {
    auto& host = *static_cast<Lv2UiHost*>(const_cast<void*>(controller));
    // Format 0 is LV2's plain float for a control port; atoms and other protocols have their own
    // format numbers.
    if (size != sizeof(float) || format != 0) throw std::runtime_error("not a float port write");
    float value;
    std::memcpy(&value, buffer, sizeof value);
    host.messages.push_back({UiMessage::kWrite, port, value});
}

// Notes the wish and leaves the parent window as it is; 0 reports success to the UI.
int Lv2UiHost::askedResize(LV2UI_Feature_Handle feature, int width, int height) {
    auto& host = *static_cast<Lv2UiHost*>(feature);
    host.askedWidth = width;
    host.askedHeight = height;
    return 0;
}

void Lv2UiHost::touch(LV2UI_Feature_Handle feature, uint32_t port, bool grabbed) {
    auto& host = *static_cast<Lv2UiHost*>(feature);
    host.messages.push_back({grabbed ? UiMessage::kGrab : UiMessage::kRelease, port, 0.0f});
}

}  // namespace ondrel::testing
