// GoogleTest comes before Xlib, whose macros (None, Bool) would rename its names.
// clang-format off
#include <gtest/gtest.h>
// clang-format on

#include "XvfbDisplay.h"

#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <cairo/cairo.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace ondrel::testing {
namespace {

// One count for the whole process, as Xlib's error handler belongs to the process and not to a
// connection.
int xErrors = 0;

// Replaces Xlib's default handler, which would end the process at the first protocol error. The
// failure is recorded in whichever test is running when the error is read, and the test goes on.
// Xlib ignores the result.
int countError(Display* display, XErrorEvent* error) {
    char text[128];
    XGetErrorText(display, error->error_code, text, sizeof text);
    ADD_FAILURE() << "X error: " << text << " (request " << int(error->request_code) << ")";
    ++xErrors;
    return 0;
}

}  // namespace

int takeXErrors() {
    const int errors = xErrors;
    xErrors = 0;
    return errors;
}

// A null name makes Xlib read DISPLAY, which must be set by now.
XConnection::XConnection() : connection(XOpenDisplay(nullptr)) {
    if (!connection) throw std::runtime_error("cannot open the test's display");
    XSetErrorHandler(countError);
}

XConnection::~XConnection() { XCloseDisplay(connection); }

Window XConnection::createParent(int width, int height) {
    const int screen = DefaultScreen(connection);
    const Window window = XCreateSimpleWindow(
        connection, RootWindow(connection, screen), 0, 0, unsigned(width), unsigned(height), 0,
        BlackPixel(connection, screen), WhitePixel(connection, screen));
    XMapRaised(connection, window);
    // Waits until the server has made and mapped the window, so that another connection can use
    // its id at once.
    XSync(connection, False);
    return window;
}

std::vector<Window> XConnection::children(Window window) {
    Window root, parent;
    Window* found = nullptr;
    unsigned count = 0;
    XQueryTree(connection, window, &root, &parent, &found, &count);
    // With no children, found stays null and count 0, which gives an empty list. Otherwise the
    // array is Xlib's and has to go back through XFree.
    std::vector<Window> list(found, found + count);
    if (found) XFree(found);
    return list;
}

std::vector<uint32_t> XConnection::capture(Window window, int& width, int& height) {
    XWindowAttributes attributes;
    XGetWindowAttributes(connection, window, &attributes);
    width = attributes.width;
    height = attributes.height;
    XImage* image =
        XGetImage(connection, window, 0, 0, unsigned(width), unsigned(height), AllPlanes, ZPixmap);
    std::vector<uint32_t> pixels;
    // Width and height are already set here, so a caller tells a failed capture by the empty
    // pixels.
    if (!image) return pixels;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            pixels.push_back(uint32_t(XGetPixel(image, x, y)) & 0xFFFFFF);
    XDestroyImage(image);
    return pixels;
}

void XConnection::writePng(const std::vector<uint32_t>& pixels, int width, int height,
                           const std::string& path) {
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
    auto* data = reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(surface));
    // Cairo gives the stride in bytes and may pad rows, so rows are stepped by it in 4-byte pixels
    // and not by width.
    const int stride = cairo_image_surface_get_stride(surface) / 4;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) data[y * stride + x] = pixels[std::size_t(y * width + x)];
    // Cairo has to be told that the pixels were written behind its back before it reads them.
    cairo_surface_mark_dirty(surface);
    const cairo_status_t status = cairo_surface_write_to_png(surface, path.c_str());
    cairo_surface_destroy(surface);
    if (status != CAIRO_STATUS_SUCCESS) throw std::runtime_error("cannot write " + path);
}

// XSync sends what is queued and waits for the server, then idle lets the editor answer. What the
// editor does can raise further events, hence several rounds; the count is fixed and no condition
// is awaited.
void EditorUser::settle() const {
    for (int i = 0; i < 4; ++i) {
        XSync(display, False);
        idle();
    }
}

void EditorUser::moveTo(double x, double y) const {
    // The -1 means the screen the pointer is on. Coordinates are the screen's, with fractions cut:
    // 10.9 goes to 10.
    XTestFakeMotionEvent(display, -1, int(x), int(y), CurrentTime);
    settle();
}

void EditorUser::button(unsigned number, bool down) const {
    XTestFakeButtonEvent(display, number, down, CurrentTime);
    settle();
}

// XTest presses wherever the pointer is, so the move comes first. Each step settles, so the editor
// can handle the press before the release is sent.
void EditorUser::click(double x, double y) const {
    moveTo(x, y);
    button(1, true);
    button(1, false);
}

void EditorUser::type(KeySym symbol) const {
    // Only the key itself is pressed, with no modifiers, so symbol should be one the key gives
    // unshifted.
    const KeyCode code = XKeysymToKeycode(display, symbol);
    XTestFakeKeyEvent(display, code, True, CurrentTime);
    XTestFakeKeyEvent(display, code, False, CurrentTime);
    settle();
}

}  // namespace ondrel::testing
