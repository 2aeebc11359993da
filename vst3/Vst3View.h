// The VST 3 editor view of an effect: the editor in the host's X11 window, driven by the run
// loop the host offers. Its edits go to the host's component handler in VST 3 values
// and become the controller's own; the host passes them on to the processor, as it does its
// own changes. What the host sets on the controller (automation, presets) reaches the window
// on the next timer. All on the UI thread. Builds without the editor answer no view.
#pragma once

#include <atomic>

#include "HostObjects.h"
#include "PluginCore.h"
#include "Vst3Abi.h"

#if ONDREL_EDITOR

#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>

#include "Counted.h"
#include "EditorLayout.h"
#include "EditorOf.h"
#include "GuardedCalls.h"
#include "Vst3Grid.h"

namespace ondrel::vst3 {

template <class Effect>
class Vst3View final
    : public Counted<IPlugView, IPlugViewContentScaleSupport, IEventHandler, ITimerHandler>,
      public editor::EditSink {
  public:
    static constexpr int32_t kCount = Effect::kDescription.numParameters;
    static constexpr uint64_t kTimerMilliseconds = 33;

    // owner is the controller, kept while the view lives; values are its parameters' VST 3
    // values, host what it holds of the host.
    Vst3View(FUnknown& owner, const PluginCore& core, std::atomic<double>* values,
             const HostObjects& host)
        : owner(owner), core(core), values(values), host(host) {
        owner.addRef();
        for (int32_t i = 0; i < kCount; ++i) seen[i] = values[i].load();
    }

    tresult queryInterface(const TUID iid, void** obj) override {
        if (!obj) return kInvalidArgument;
        *obj = nullptr;
        if (FUnknown::kIid.matches(iid) || IPlugView::kIid.matches(iid))
            *obj = static_cast<IPlugView*>(this);
        else if (IPlugViewContentScaleSupport::kIid.matches(iid))
            *obj = static_cast<IPlugViewContentScaleSupport*>(this);
        else if (IEventHandler::kIid.matches(iid))
            *obj = static_cast<IEventHandler*>(this);
        else if (ITimerHandler::kIid.matches(iid))
            *obj = static_cast<ITimerHandler*>(this);
        else
            return kNoInterface;
        addRef();
        return kResultOk;
    }
    tresult isPlatformTypeSupported(FIDString type) override {
        return type && !std::strcmp(type, kPlatformTypeX11EmbedWindowID) ? kResultTrue
                                                                         : kResultFalse;
    }

    tresult attached(void* parent, FIDString type) override {
        if (!parent || window || isPlatformTypeSupported(type) != kResultTrue) return kResultFalse;
        float shown[kCount];
        for (int32_t i = 0; i < kCount; ++i) {
            seen[i] = values[i].load();
            shown[i] = core.parameter(i).defaultValue;
            effectValue(core.parameter(i), seen[i], shown[i]);
        }
        window = editor::openGuarded(editor::editorOf<Effect>(),
                                     reinterpret_cast<uintptr_t>(parent), scale, *this, shown);
        if (!window) return kResultFalse;
        window->setSize(width, height);
        width = window->width();
        height = window->height();
        listen();
        return kResultOk;
    }

    tresult removed() override {
        if (loop) {
            loop->unregisterTimer(this);
            loop->unregisterEventHandler(this);
            loop->release();
            loop = nullptr;
        }
        window.reset();
        return kResultOk;
    }

    // The window takes the keys itself, from its own X connection.
    tresult onWheel(float) override { return kResultFalse; }
    tresult onKeyDown(char16_t, int16_t, int16_t) override { return kResultFalse; }
    tresult onKeyUp(char16_t, int16_t, int16_t) override { return kResultFalse; }

    tresult getSize(ViewRect* size) override {
        if (!size) return kInvalidArgument;
        *size = ViewRect{0, 0, width, height};
        return kResultTrue;
    }
    tresult onSize(ViewRect* size) override {
        if (!size) return kInvalidArgument;
        int w = size->right - size->left, h = size->bottom - size->top;
        editor::Editor::sizeFor(w, h);
        if (window) {
            window->setSize(w, h);
            w = window->width();
            h = window->height();
        }
        width = w;
        height = h;
        return kResultTrue;
    }
    tresult onFocus(TBool) override { return kResultOk; }
    tresult setFrame(IPlugFrame* given) override {
        frame = given;
        return kResultOk;
    }
    tresult canResize() override { return kResultTrue; }
    tresult checkSizeConstraint(ViewRect* rect) override {
        if (!rect) return kInvalidArgument;
        int w = rect->right - rect->left, h = rect->bottom - rect->top;
        editor::Editor::sizeFor(w, h);
        rect->right = rect->left + w;
        rect->bottom = rect->top + h;
        return kResultTrue;
    }

    // Before attached the factor only sizes the window to come; after it, the window follows
    // and the host is asked for its new size.
    tresult setContentScaleFactor(float factor) override {
        if (!(factor > 0.0f) || !std::isfinite(factor)) return kResultFalse;
        const double ratio = double(factor) / scale;
        scale = factor;
        int w = int(std::lround(width * ratio)), h = int(std::lround(height * ratio));
        editor::Editor::sizeFor(w, h);
        if (!window) {
            width = w;
            height = h;
            return kResultTrue;
        }
        window->setScale(scale);
        ViewRect rect{0, 0, window->width(), window->height()};
        if (frame) frame->resizeView(this, &rect);
        width = window->width();
        height = window->height();
        return kResultTrue;
    }

    void onFDIsSet(int) override {
        if (window) editor::idleGuarded(*window);
    }
    void onTimer() override {
        if (!window) return;
        follow();
        editor::idleGuarded(*window);
    }

    void beginEdit(int32_t index) override {
        editing[index] = true;
        if (host.handler) host.handler->beginEdit(core.idOf(index));
    }
    void performEdit(int32_t index, float value) override {
        const double normalised = hostValue(core.parameter(index), value);
        values[index] = normalised;
        seen[index] = normalised;
        if (host.handler) host.handler->performEdit(core.idOf(index), normalised);
    }
    void endEdit(int32_t index) override {
        editing[index] = false;
        if (host.handler) host.handler->endEdit(core.idOf(index));
    }

  private:
    ~Vst3View() override {
        removed();
        owner.release();
    }

    // The host's frame answers the run loop (as the SDK has it), or else the context the
    // controller was initialised with (for a host that offers one to every plug-in), or its
    // component handler (Ardour's does); without one the window is never served.
    void listen() {
        FUnknown* const offers[] = {frame, host.context, host.handler};
        for (FUnknown* offer : offers) {
            void* found = nullptr;
            if (!offer || offer->queryInterface(IRunLoop::kIid.bytes, &found) != kResultOk ||
                !found)
                continue;
            loop = static_cast<IRunLoop*>(found);
            loop->registerTimer(this, kTimerMilliseconds);
            loop->registerEventHandler(this, window->fileDescriptor());
            return;
        }
    }

    // The controller's values that changed since the last look, except one being edited here.
    void follow() {
        for (int32_t i = 0; i < kCount; ++i) {
            const double normalised = values[i].load();
            if (editing[i] || normalised == seen[i]) continue;
            seen[i] = normalised;
            float value = 0.0f;
            if (effectValue(core.parameter(i), normalised, value)) window->setValue(i, value);
        }
    }

    FUnknown& owner;
    const PluginCore& core;
    std::atomic<double>* const values;
    const HostObjects& host;
    IPlugFrame* frame = nullptr;
    IRunLoop* loop = nullptr;
    std::unique_ptr<editor::Editor> window;
    double scale = 1.0;
    int width = int(editor::kBaseWidth);
    int height = int(editor::kBaseHeight);
    double seen[kCount] = {};
    bool editing[kCount] = {};
};

// Null when the editor cannot load here (no libX11 or libcairo) or memory ran short.
template <class Effect>
IPlugView* createView(FUnknown& owner, const PluginCore& core, std::atomic<double>* values,
                      const HostObjects& host) {
    if (!editor::Editor::isAvailable()) return nullptr;
    return new (std::nothrow) Vst3View<Effect>(owner, core, values, host);
}

}  // namespace ondrel::vst3

#else

namespace ondrel::vst3 {

template <class Effect>
IPlugView* createView(FUnknown&, const PluginCore&, std::atomic<double>*, const HostObjects&) {
    return nullptr;
}

}  // namespace ondrel::vst3

#endif
