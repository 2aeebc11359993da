// The editor's window: an X11 child of the host's window on a display connection of its own,
// whose events idle() handles and whose picture it repaints when something changed.
#include <X11/keysym.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "ControlEdits.h"
#include "EchoPicture.h"
#include "Editor.h"
#include "EditorLayout.h"
#include "EditorPainter.h"
#include "PresetChoice.h"
#include "XLibrary.h"

namespace ondrel::editor {
namespace {

// Two presses on one control within this long make a double-click.
constexpr Time kDoubleClickMs = 400;
// Half the base width, 380 pixels; sizeFor goes no narrower.
constexpr int kSmallestWidth = int(kBaseWidth / 2.0);
// PointerMotionMask reports motion with no button held too, which lighting a list's rows needs;
// StructureNotifyMask brings the ConfigureNotify of a resize.
constexpr long kEventMask = ExposureMask | ButtonPressMask | ButtonReleaseMask | PointerMotionMask |
                            KeyPressMask | StructureNotifyMask;

// Owns the display connection, the window, the graphics context and the surface; the library
// table, the effect and the sink are borrowed and must outlive it. Events and setValue change the
// state and mark it stale, and idle() repaints once for all of them. The user's edits reach the
// sink from within idle(), while setValue tells the sink nothing.
class X11Editor final : public Editor {
  public:
    X11Editor(const XLibrary& x, Display* display, const EditorEffect& effect, EditSink& sink,
              const float* values)
        : x(x),
          display(display),
          effect(effect),
          sink(sink),
          layout(editorLayout(effect)),
          values(values, values + effect.numParameters) {
        // The values are held as the controls keep them from the start, so that the exact
        // comparisons in setValue and presetOf work. Plain values is the constructor's argument
        // here, not the member.
        for (int32_t i = 0; i < effect.numParameters; ++i)
            this->values[std::size_t(i)] = keptValue(effect.parameters[i], values[i]);
    }

    // Called once, before anything else. When it returns false the caller drops the editor, and
    // the destructor releases whatever was made by then.
    bool create(unsigned long parent, double scale) {
        // Zero, a negative scale and NaN all become 1. A scale of 1.5 makes a window of 1140 by
        // 870 pixels.
        this->scale = scale > 0.0 ? scale : 1.0;
        pixelWidth = int(std::lround(kBaseWidth * this->scale));
        pixelHeight = int(std::lround(kBaseHeight * this->scale));
        const int screen = x.XDefaultScreen(display);
        const unsigned long black = x.XBlackPixel(display, screen);
        handle = x.XCreateSimpleWindow(display, Window(parent), 0, 0, unsigned(pixelWidth),
                                       unsigned(pixelHeight), 0, black, black);
        if (!handle) return false;
        x.XSelectInput(display, handle, kEventMask);
        // The picture goes out as 32-bit pixels in the server's order: a 24-bit true-colour
        // screen, which every X server today offers by default.
        if (x.XDefaultDepth(display, screen) != 24) return false;
        context = x.XCreateGC(display, handle, 0, nullptr);
        x.XMapRaised(display, handle);
        x.XFlush(display);
        return true;
    }

    ~X11Editor() override {
        // A gesture still open is ended first, so that the sink gets an endEdit for its beginEdit.
        // The connection closes last, as the context and the window are freed through it.
        if (dragging) sink.endEdit(drag);
        if (surface) x.cairo_surface_destroy(surface);
        if (context) x.XFreeGC(display, context);
        if (handle) x.XDestroyWindow(display, handle);
        x.XCloseDisplay(display);
    }

    int width() const override { return pixelWidth; }
    int height() const override { return pixelHeight; }

    // The size is adjusted before it is compared, so a request that comes out at the present size
    // does nothing. The new size is recorded at once, so that width() and height() answer with it
    // before the server's ConfigureNotify arrives.
    void setSize(int width, int height) override {
        sizeFor(width, height);
        if (width == pixelWidth && height == pixelHeight) return;
        x.XResizeWindow(display, handle, unsigned(width), unsigned(height));
        resized(width, height);
    }

    void setScale(double newScale) override {
        if (!(newScale > 0.0)) return;
        // Works from the present size, so a window that was resized keeps its proportion to the
        // scale: 1140 pixels wide at 1.5 becomes 1520 at 2.0.
        const double factor = newScale / scale;
        scale = newScale;
        setSize(int(std::lround(pixelWidth * factor)), int(std::lround(pixelHeight * factor)));
    }

    // Becomes readable when the server sends something. setValue causes no such traffic, so idle()
    // has to be called at other times too for its changes to show.
    int fileDescriptor() const override { return x.XConnectionNumber(display); }
    unsigned long window() const override { return handle; }

    void idle() override {
        // XNextEvent waits when the queue is empty, so XPending is asked first. All waiting events
        // are handled before any drawing, so a burst of motion costs one echo render and one
        // repaint.
        while (x.XPending(display) > 0) {
            XEvent event;
            x.XNextEvent(display, &event);
            dispatch(event);
        }
        if (echoesStale) {
            echoes = echoPicture(effect, values.data());
            // Cleared only after echoPicture has returned, so that a render that throws is tried
            // again at the next call.
            echoesStale = false;
            stale = true;
        }
        if (stale) paint();
    }

    // A change from outside, which is not passed back to the sink. An index out of range is
    // ignored, and a value that comes to what the control already holds causes no repaint.
    void setValue(int32_t index, float value) override {
        if (index < 0 || index >= effect.numParameters) return;
        const float kept = keptValue(effect.parameters[index], value);
        if (kept == values[std::size_t(index)]) return;
        values[std::size_t(index)] = kept;
        echoesStale = stale = true;
    }

  private:
    // Units of the layout per pixel.
    double unitsPerPixel() const { return kBaseWidth / double(pixelWidth); }

    void resized(int width, int height) {
        pixelWidth = width;
        pixelHeight = height;
        stale = true;
    }

    void dispatch(XEvent& event) {
        switch (event.type) {
            case Expose:
                stale = true;
                break;
            case ConfigureNotify:
                // ConfigureNotify also comes for a mere move and after our own setSize, so only a
                // size that differs counts.
                if (event.xconfigure.width != pixelWidth || event.xconfigure.height != pixelHeight)
                    resized(event.xconfigure.width, event.xconfigure.height);
                break;
            case ButtonPress:
                pressed(event.xbutton);
                break;
            case MotionNotify:
                moved(event.xmotion);
                break;
            case ButtonRelease:
                released(event.xbutton);
                break;
            case KeyPress:
                typed(event.xkey);
                break;
            default:
                break;
        }
    }

    // A whole gesture at once, for the wheel, resets, lists, presets and typed values. A drag
    // calls change itself, between a begin and an end of its own.
    void edit(int32_t index, float value) {
        sink.beginEdit(index);
        change(index, value);
        sink.endEdit(index);
    }

    // Stores the value as given, without keptValue, so pass it in the form the control keeps. The
    // caller must have begun the gesture.
    void change(int32_t index, float value) {
        values[std::size_t(index)] = value;
        sink.performEdit(index, value);
        echoesStale = stale = true;
    }

    // What lies on top gets the press first: an open list takes it whatever the button or place,
    // then the preset menu, then the control under the pointer.
    void pressed(const XButtonEvent& button) {
        const double ux = button.x * unitsPerPixel();
        const double uy = button.y * unitsPerPixel();
        const bool fine = button.state & ShiftMask;
        if (overlay.choiceList >= 0) {
            pickFromList(ux, uy);
            return;
        }
        if (overlay.presetList) {
            pickPreset(ux, uy);
            return;
        }
        // A press elsewhere drops what was typed and then goes on to act as usual.
        if (overlay.textEntry >= 0) closeEntry(false);
        if (layout.presetMenu.contains(ux, uy)) {
            if (button.button == Button1) openPresetList();
            return;
        }
        const ControlPlace* place = controlAt(layout, ux, uy);
        if (!place) return;
        const ParameterDescription& parameter = effect.parameters[place->index];
        const float value = values[std::size_t(place->index)];
        // X reports the wheel as presses of buttons 4 and 5, so they are handled before other
        // buttons are turned away. At the end of the travel the value stays the same and no empty
        // gesture is sent.
        if (button.button == Button4 || button.button == Button5) {
            const float wheeled =
                wheeledValue(parameter, value, button.button == Button4 ? 1 : -1, fine);
            if (wheeled != value) edit(place->index, wheeled);
            return;
        }
        if (button.button != Button1) return;
        // Both presses must be on the same control. A press on a choice's box opens its list,
        // which takes the next press, so a choice is reset by a double-click outside that box.
        const bool twice =
            place->index == lastPress && button.time - lastPressTime < kDoubleClickMs;
        lastPress = place->index;
        lastPressTime = button.time;
        if (twice) {
            // Forgotten, so that a third quick press counts as a first one again.
            lastPress = -1;
            edit(place->index, keptValue(parameter, parameter.defaultValue));
            return;
        }
        if (parameter.kind == ParameterKind::kChoice) {
            if (place->knob.contains(ux, uy)) openChoiceList(place->index);
            return;
        }
        if (place->value.contains(ux, uy)) {
            overlay.textEntry = place->index;
            overlay.typed.clear();
            // Key presses go where the input focus is, so the window asks for it; RevertToParent
            // hands it to the parent should this window go away.
            x.XSetInputFocus(display, handle, RevertToParent, CurrentTime);
            stale = true;
            return;
        }
        // The press only arms the drag. The start is kept in pixels, and moved() opens the gesture
        // once the value changes.
        drag = place->index;
        dragStartValue = value;
        dragStartY = button.y;
        dragFine = fine;
        dragging = false;
    }

    void moved(const XMotionEvent& motion) {
        if (overlay.choiceList >= 0 || overlay.presetList) hover(motion);
        if (drag < 0) return;
        const bool fine = motion.state & ShiftMask;
        if (fine != dragFine) {
            // Going fine or coarse mid-drag carries on from where the value is.
            dragStartValue = values[std::size_t(drag)];
            dragStartY = motion.y;
            dragFine = fine;
        }
        // Worked out from the start of the drag and not from the last motion, so rounding to steps
        // doesn't add up. Upward motion is positive, and the distance is in layout units: 20
        // pixels at scale 2 count as 10.
        const float value = draggedValue(effect.parameters[drag], dragStartValue,
                                         (dragStartY - motion.y) * unitsPerPixel(), fine);
        if (value == values[std::size_t(drag)]) return;
        // The gesture starts with the first change, so that a click alone edits nothing.
        if (!dragging) sink.beginEdit(drag);
        dragging = true;
        lastPress = -1;  // a press that became a drag starts no double-click
        change(drag, value);
    }

    void released(const XButtonEvent& button) {
        // Letting go of another button leaves the drag running.
        if (drag < 0 || button.button != Button1) return;
        if (dragging) sink.endEdit(drag);
        drag = -1;
        dragging = false;
    }

    // A list opens with no row lit until the pointer moves over one.
    void openChoiceList(int32_t index) {
        closeLists();
        overlay.choiceList = index;
    }
    void openPresetList() {
        closeLists();
        overlay.presetList = true;
    }
    // Also called before a list opens, which keeps at most one open and clears the row lit in the
    // last one.
    void closeLists() {
        overlay.presetList = false;
        overlay.choiceList = -1;
        overlay.hoveredRow = -1;
        stale = true;
    }

    // Needs a list to be open: without the preset list, choiceList is used as an index unchecked.
    // Motion within one row causes no repaint.
    void hover(const XMotionEvent& motion) {
        const double ux = motion.x * unitsPerPixel();
        const double uy = motion.y * unitsPerPixel();
        int32_t row = -1;
        if (overlay.presetList) {
            const int32_t count = effect.presets.count;
            row = rowAt(presetListBox(layout, count), kPresetRow, count, ux, uy);
        } else {
            const int32_t steps = effect.parameters[overlay.choiceList].stepCount;
            row = rowAt(choiceListBox(placeOf(layout, overlay.choiceList), steps), kChoiceRow,
                        steps, ux, uy);
        }
        if (row == overlay.hoveredRow) return;
        overlay.hoveredRow = row;
        stale = true;
    }

    void pickFromList(double ux, double uy) {
        // Read before closeLists sets it back to -1. A press outside the list just closes it.
        const int32_t index = overlay.choiceList;
        closeLists();
        const ParameterDescription& parameter = effect.parameters[index];
        const int32_t step = rowAt(choiceListBox(placeOf(layout, index), parameter.stepCount),
                                   kChoiceRow, parameter.stepCount, ux, uy);
        if (step < 0) return;
        const float value = parameter.stepValue(step);
        if (value != values[std::size_t(index)]) edit(index, value);
    }

    // A preset is the edit of every value it changes, each as a gesture of its own, as the
    // user would make them one by one; what presets keep (the tempo) is left alone.
    void pickPreset(double ux, double uy) {
        closeLists();
        const int32_t count = effect.presets.count;
        const int32_t preset = rowAt(presetListBox(layout, count), kPresetRow, count, ux, uy);
        if (preset < 0) return;
        for (int32_t i = 0; i < effect.numParameters; ++i) {
            if (effect.presets.keeps(i)) continue;
            // Already in the form the control keeps, so once the edits are done presetOf
            // recognises the preset.
            const float value = presetSetting(effect, preset, i);
            if (value != values[std::size_t(i)]) edit(i, value);
        }
    }

    // Keys are ignored unless a value is being typed. Only printable ASCII is taken, so a
    // character is one byte and a backspace can remove the last byte.
    void typed(XKeyEvent& key) {
        if (overlay.textEntry < 0) return;
        char text[16] = {};
        KeySym symbol = 0;
        const int length = x.XLookupString(&key, text, sizeof text - 1, &symbol, nullptr);
        if (symbol == XK_Return || symbol == XK_KP_Enter) {
            closeEntry(true);
        } else if (symbol == XK_Escape) {
            closeEntry(false);
        } else if (symbol == XK_BackSpace) {
            if (!overlay.typed.empty()) overlay.typed.pop_back();
        } else {
            for (int i = 0; i < length; ++i)
                if (text[i] >= ' ' && text[i] < 127) overlay.typed += text[i];
        }
        stale = true;
    }

    // An entry must be open, since its index is used to read the parameter when applying. Text
    // that valueForText refuses leaves the value as it was.
    void closeEntry(bool apply) {
        const int32_t index = overlay.textEntry;
        overlay.textEntry = -1;
        stale = true;
        float value = 0.0f;
        if (!apply || !valueForText(effect.parameters[index], overlay.typed.c_str(), value)) return;
        edit(index, keptValue(effect.parameters[index], value));
    }

    void paint() {
        stale = false;
        // The surface is reused from one repaint to the next and replaced only when the window's
        // size differs.
        if (!surface || surfaceWidth != pixelWidth || surfaceHeight != pixelHeight) {
            if (surface) x.cairo_surface_destroy(surface);
            surface = x.cairo_image_surface_create(CAIRO_FORMAT_RGB24, pixelWidth, pixelHeight);
            surfaceWidth = pixelWidth;
            surfaceHeight = pixelHeight;
        }
        cairo_t* const cr = x.cairo_create(surface);
        // Pixels per unit, 1.5 for a window 1140 wide. The width sets both axes, so that knobs
        // stay round even if the height was rounded.
        x.cairo_scale(cr, 1.0 / unitsPerPixel(), 1.0 / unitsPerPixel());
        paintEditor(x, cr, {effect, layout, values.data(), echoes, overlay});
        x.cairo_destroy(cr);
        // Finishes cairo's pending drawing, which must be in memory before the pixels are read
        // directly.
        x.cairo_surface_flush(surface);
        // The image borrows cairo's pixels: it is taken apart by hand, never destroyed.
        const int screen = x.XDefaultScreen(display);
        // Cairo may pad its rows, so the stride comes from the surface and not from the width.
        XImage* const image = x.XCreateImage(
            display, x.XDefaultVisual(display, screen), 24, ZPixmap, 0,
            reinterpret_cast<char*>(x.cairo_image_surface_get_data(surface)), unsigned(pixelWidth),
            unsigned(pixelHeight), 32, x.cairo_image_surface_get_stride(surface));
        if (image) {
            // cairo's pixels are words in this machine's order; Xlib swaps them if need be.
            image->byte_order = __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__ ? LSBFirst : MSBFirst;
            x.XPutImage(display, handle, context, image, 0, 0, 0, 0, unsigned(pixelWidth),
                        unsigned(pixelHeight));
            image->data = nullptr;
            x.XFree(image);
        }
        // Sends the picture now; it could otherwise wait in Xlib's buffer until the next call that
        // flushes it.
        x.XFlush(display);
    }

    const XLibrary& x;
    Display* const display;
    const EditorEffect& effect;
    EditSink& sink;
    // In layout units and so independent of the window's size: worked out once, and pointer
    // positions are converted to it.
    const EditorLayout layout;
    // One per parameter, in the form its control keeps.
    std::vector<float> values;
    EchoPicture echoes;
    EditorOverlay overlay;
    // Zero or null until create() gets that far; the destructor tests each before releasing it.
    Window handle = 0;
    GC context = nullptr;
    cairo_surface_t* surface = nullptr;  // the picture, remade when the size changes
    int surfaceWidth = 0;
    int surfaceHeight = 0;
    double scale = 1.0;
    int pixelWidth = 0;
    int pixelHeight = 0;
    bool stale = true;
    // True from the start, like stale, so that the first idle() renders the echoes and paints.
    bool echoesStale = true;
    // The parameter whose knob is held, from press to release, or -1.
    int32_t drag = -1;
    float dragStartValue = 0.0f;
    int dragStartY = 0;
    bool dragFine = false;
    bool dragging = false;  // the drag has changed the value: its gesture is open
    int32_t lastPress = -1;
    Time lastPressTime = 0;
};

}  // namespace

bool Editor::isAvailable() { return xLibrary() != nullptr; }

// Adjusts the size in place to the editor's aspect. Zero or negative requests end at the smallest
// size, 380 by 290.
void Editor::sizeFor(int& width, int& height) {
    // A size that keeps the aspect to the pixel stays as it is, so that a size a host had
    // adjusted here comes back unchanged.
    if (width >= kSmallestWidth && height == int(std::lround(kBaseHeight * width / kBaseWidth)))
        return;
    // The larger of the two proportions asked for wins, so that a drag of either edge resizes.
    const double byWidth = double(width) / kBaseWidth;
    const double byHeight = double(height) / kBaseHeight;
    // For 1000 by 600 the proportions are 1.316 and 1.034, so the width wins and the result is
    // 1000 by 763; asked again with that, the test above leaves it alone.
    const double factor = std::max({byWidth, byHeight, double(kSmallestWidth) / kBaseWidth});
    width = int(std::lround(kBaseWidth * factor));
    height = int(std::lround(kBaseHeight * factor));
}

std::unique_ptr<Editor> Editor::open(const EditorEffect& effect, unsigned long parent, double scale,
                                     EditSink& sink, const float* values) {
    const XLibrary* const x = xLibrary();
    if (!x || !parent) return nullptr;
    Display* const display = x->XOpenDisplay(nullptr);
    if (!display) return nullptr;
    auto editor = std::make_unique<X11Editor>(*x, display, effect, sink, values);
    // The editor owns the connection once it is constructed, so dropping it here closes the
    // display as well.
    if (!editor->create(parent, scale)) return nullptr;
    return editor;
}

}  // namespace ondrel::editor
