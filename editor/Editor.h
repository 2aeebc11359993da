// The editor of an effect: an X11 child window of a host's window, drawn with cairo, laid out
// from the effect's parameter table, with the echo view. It knows no plug-in format: a binding
// creates it, forwards the host's values and timer, and turns its edits into the format's own.
//
// How a binding drives it, all on the UI thread (the one the host creates the view on):
//   - Editor::isAvailable() answers whether libX11 and libcairo can be had (a module loads them
//     with dlopen on the first call); false means the format reports no editor.
//   - Editor::open(effect, parent, scale, sink, values) makes the window inside parent (an X11
//     Window id: VST3 kPlatformTypeX11EmbedWindowID, CLAP clap_window.x11, LV2 ui:parent) at
//     the host's scale (VST3 IPlugViewContentScaleSupport, CLAP set_scale), with the values the
//     host holds. Null when the editor is absent or the display cannot be opened. Destroying it
//     closes the window; open and close may follow each other any number of times.
//   - width() and height() are its size in pixels; sizeFor() gives the nearest size that keeps
//     the aspect (VST3 checkSizeConstraint, CLAP adjust_size) and setSize() takes it (VST3
//     onSize, CLAP set_size, LV2 ui:resize). setScale() changes the scale and the size with it.
//   - fileDescriptor() is the X connection: register it with the host's run loop (VST3
//     IRunLoop::registerEventHandler, CLAP posix-fd-support) and call idle() when it is
//     readable; call idle() on the host's timer as well (VST3 IRunLoop timer, CLAP
//     timer-support, LV2 ui:idleInterface), some 30 times a second. idle() handles the
//     pending X events and repaints what changed; it never blocks.
//   - setValue(index, value) follows the host (automation, presets, the other editor).
//   - Every change made in the window reaches the sink as beginEdit, performEdit (any number)
//     and endEdit, balanced, before idle() returns. Values are the effect's normalised 0..1.
//     A preset picked from the window's menu is such a gesture for each value it changes.
#pragma once

#include <cstdint>
#include <memory>

#include "EditorEffect.h"

namespace ondrel::editor {

class EditSink {
  public:
    virtual void beginEdit(int32_t index) = 0;
    virtual void performEdit(int32_t index, float value) = 0;
    virtual void endEdit(int32_t index) = 0;

  protected:
    ~EditSink() = default;
};

class Editor {
  public:
    static bool isAvailable();
    static std::unique_ptr<Editor> open(const EditorEffect& effect, unsigned long parent,
                                        double scale, EditSink& sink, const float* values);
    virtual ~Editor() = default;

    virtual int width() const = 0;
    virtual int height() const = 0;
    // The size nearest to width x height with the editor's aspect, at least its smallest.
    static void sizeFor(int& width, int& height);
    virtual void setSize(int width, int height) = 0;
    virtual void setScale(double scale) = 0;

    virtual int fileDescriptor() const = 0;
    virtual unsigned long window() const = 0;
    virtual void idle() = 0;

    virtual void setValue(int32_t index, float value) = 0;
};

}  // namespace ondrel::editor
