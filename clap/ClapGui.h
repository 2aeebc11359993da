// The CLAP editor of an effect: clap.gui with the x11 API, embedded only, driven by the host's
// timer-support and posix-fd-support. Its edits go into the plug-in's EditQueue, which process
// or flush turns into gesture and value events for the host and changes for the core; it asks
// the host for a flush so that they leave while nothing is processed. The host's values reach
// the window on its timer, read from the core's stored values, never from the audio thread's
// state. All on the main thread. Builds without the editor offer no gui.
#pragma once

#include "ClapAbi.h"
#include "EditQueue.h"
#include "PluginCore.h"

#if ONDREL_EDITOR

#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>

#include "EditorLayout.h"
#include "EditorOf.h"
#include "GuardedCalls.h"

namespace ondrel::clap {

// Owner::guiOf(plugin) is the plug-in's ClapGui.
template <class Effect, class Owner>
class ClapGui final : public editor::EditSink {
  public:
    static constexpr int32_t kCount = Effect::kDescription.numParameters;
    static constexpr uint32_t kTimerMilliseconds = 33;
    using Edits = EditQueue<kCount>;

    ClapGui(const Host* host, const PluginCore& core, Edits& edits)
        : host(host), core(core), edits(edits) {}
    ~ClapGui() { close(); }
    ClapGui(const ClapGui&) = delete;
    ClapGui& operator=(const ClapGui&) = delete;

    // The extensions, while asking for them loads nothing: create answers whether the editor
    // can be had here.
    static const void* extension(const char* id) {
        if (!std::strcmp(id, kGuiId)) return &kGui;
        if (!std::strcmp(id, kTimerSupportId)) return &kTimerSupport;
        if (!std::strcmp(id, kPosixFdSupportId)) return &kPosixFdSupport;
        return nullptr;
    }

    void beginEdit(int32_t index) override {
        editing[index] = true;
        edits.push(Edits::Kind::kBegin, index);
        edited = true;
    }
    void performEdit(int32_t index, float value) override {
        seen[index] = value;
        edits.push(Edits::Kind::kValue, index, value);
        edited = true;
    }
    void endEdit(int32_t index) override {
        editing[index] = false;
        edits.push(Edits::Kind::kEnd, index);
        edited = true;
    }

  private:
    static ClapGui& of(const Plugin* p) { return Owner::guiOf(p); }

    static bool isApiSupported(const Plugin*, const char* api, bool floating) {
        return api && !std::strcmp(api, kWindowApiX11) && !floating;
    }
    static bool preferredApi(const Plugin*, const char** api, bool* floating) {
        if (!api || !floating) return false;
        *api = kWindowApiX11;
        *floating = false;
        return true;
    }
    static bool create(const Plugin* p, const char* api, bool floating) {
        ClapGui& gui = of(p);
        if (gui.created || !isApiSupported(p, api, floating) || !editor::Editor::isAvailable())
            return false;
        gui.created = true;
        return true;
    }
    static void destroy(const Plugin* p) {
        ClapGui& gui = of(p);
        gui.close();
        gui.created = false;
    }
    static bool setScale(const Plugin* p, double scale) {
        ClapGui& gui = of(p);
        if (!(scale > 0.0) || !std::isfinite(scale)) return false;
        const double ratio = scale / gui.scale;
        gui.scale = scale;
        if (gui.window) {
            gui.window->setScale(scale);
            gui.width = gui.window->width();
            gui.height = gui.window->height();
        } else {
            int w = int(std::lround(gui.width * ratio)), h = int(std::lround(gui.height * ratio));
            editor::Editor::sizeFor(w, h);
            gui.width = w;
            gui.height = h;
        }
        return true;
    }
    static bool getSize(const Plugin* p, uint32_t* width, uint32_t* height) {
        const ClapGui& gui = of(p);
        if (!gui.created || !width || !height) return false;
        *width = uint32_t(gui.width);
        *height = uint32_t(gui.height);
        return true;
    }
    static bool canResize(const Plugin*) { return true; }
    static bool resizeHints(const Plugin*, GuiResizeHints* hints) {
        if (!hints) return false;
        *hints = GuiResizeHints{true, true, true, uint32_t(editor::kBaseWidth),
                                uint32_t(editor::kBaseHeight)};
        return true;
    }
    static bool adjustSize(const Plugin*, uint32_t* width, uint32_t* height) {
        if (!width || !height) return false;
        int w = int(std::min<uint32_t>(*width, INT32_MAX / 2));
        int h = int(std::min<uint32_t>(*height, INT32_MAX / 2));
        editor::Editor::sizeFor(w, h);
        *width = uint32_t(w);
        *height = uint32_t(h);
        return true;
    }
    static bool setSize(const Plugin* p, uint32_t width, uint32_t height) {
        ClapGui& gui = of(p);
        if (!gui.created || !adjustSize(p, &width, &height)) return false;
        gui.width = int(width);
        gui.height = int(height);
        if (gui.window) {
            gui.window->setSize(gui.width, gui.height);
            gui.width = gui.window->width();
            gui.height = gui.window->height();
        }
        return true;
    }
    static bool setParent(const Plugin* p, const GuiWindow* parent) {
        ClapGui& gui = of(p);
        if (!gui.created || gui.window || !parent || !parent->api ||
            std::strcmp(parent->api, kWindowApiX11) != 0 || !parent->x11)
            return false;
        return gui.open(parent->x11);
    }
    static bool setTransient(const Plugin*, const GuiWindow*) { return false; }
    static void suggestTitle(const Plugin*, const char*) {}
    // The window lives from set_parent to destroy; the host shows and hides its own.
    static bool show(const Plugin* p) { return of(p).window != nullptr; }
    static bool hide(const Plugin* p) { return of(p).window != nullptr; }

    static void onTimer(const Plugin* p, uint32_t id) {
        ClapGui& gui = of(p);
        if (!gui.window || id != gui.timer) return;
        gui.follow();
        gui.serve();
    }
    static void onFd(const Plugin* p, int fd, uint32_t) {
        ClapGui& gui = of(p);
        if (gui.window && fd == gui.window->fileDescriptor()) gui.serve();
    }

    static constexpr PluginGui kGui{isApiSupported, preferredApi, create,    destroy,
                                    setScale,       getSize,      canResize, resizeHints,
                                    adjustSize,     setSize,      setParent, setTransient,
                                    suggestTitle,   show,         hide};
    static constexpr PluginTimerSupport kTimerSupport{onTimer};
    static constexpr PluginPosixFdSupport kPosixFdSupport{onFd};

    template <class Extension>
    const Extension* hostExtension(const char* id) const {
        return host && host->getExtension
                   ? static_cast<const Extension*>(host->getExtension(host, id))
                   : nullptr;
    }

    bool open(unsigned long parent) {
        float shown[kCount];
        for (int32_t i = 0; i < kCount; ++i) shown[i] = seen[i] = core.value(i);
        window = editor::openGuarded(editor::editorOf<Effect>(), parent, scale, *this, shown);
        if (!window) return false;
        window->setSize(width, height);
        width = window->width();
        height = window->height();
        timers = hostExtension<HostTimerSupport>(kTimerSupportId);
        if (timers && !timers->registerTimer(host, kTimerMilliseconds, &timer)) timers = nullptr;
        fds = hostExtension<HostPosixFdSupport>(kPosixFdSupportId);
        if (fds && !fds->registerFd(host, window->fileDescriptor(), kPosixFdRead)) fds = nullptr;
        return true;
    }

    void close() {
        if (!window) return;
        if (timers) timers->unregisterTimer(host, timer);
        if (fds) fds->unregisterFd(host, window->fileDescriptor());
        timers = nullptr;
        fds = nullptr;
        window.reset();
    }

    // The window's events and repaint; edits made in it leave with the next flush or block.
    void serve() {
        editor::idleGuarded(*window);
        if (!edited) return;
        edited = false;
        if (const HostParams* params = hostExtension<HostParams>(kParamsId))
            if (params->requestFlush) params->requestFlush(host);
    }

    // The core's values that changed since the last look, except one whose edit here is open
    // or not yet taken by the engine.
    void follow() {
        for (int32_t i = 0; i < kCount; ++i) {
            if (editing[i] || edits.isWaiting(i)) continue;
            const float value = core.value(i);
            if (value == seen[i]) continue;
            seen[i] = value;
            window->setValue(i, value);
        }
    }

    const Host* const host;
    const PluginCore& core;
    Edits& edits;
    const HostTimerSupport* timers = nullptr;
    const HostPosixFdSupport* fds = nullptr;
    uint32_t timer = kInvalidId;
    std::unique_ptr<editor::Editor> window;
    bool created = false;
    bool edited = false;
    double scale = 1.0;
    int width = int(editor::kBaseWidth);
    int height = int(editor::kBaseHeight);
    float seen[kCount] = {};
    bool editing[kCount] = {};
};

}  // namespace ondrel::clap

#else

namespace ondrel::clap {

template <class Effect, class Owner>
class ClapGui {
  public:
    ClapGui(const Host*, const PluginCore&, EditQueue<Effect::kDescription.numParameters>&) {}
    static const void* extension(const char*) { return nullptr; }
};

}  // namespace ondrel::clap

#endif
