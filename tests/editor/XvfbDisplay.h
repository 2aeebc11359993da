// Connections to the test program's own display (XvfbServer.cpp starts it), that count the X
// errors they see, make windows as a host does and take pictures of them; and a user's mouse
// and keys on it.
#pragma once

#include <X11/Xlib.h>

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace ondrel::testing {

// The number of X errors our own connections have seen since the last call.
int takeXErrors();

// A connection to the test's display with an error handler that counts errors.
class XConnection {
  public:
    XConnection();
    ~XConnection();
    XConnection(const XConnection&) = delete;
    XConnection& operator=(const XConnection&) = delete;

    Display* display() const { return connection; }
    // A mapped top-level window at the screen's origin, as a host's editor frame.
    Window createParent(int width, int height);
    std::vector<Window> children(Window window);
    // The window's picture, written as PNG; its pixels in xRGB order, row by row.
    std::vector<uint32_t> capture(Window window, int& width, int& height);
    static void writePng(const std::vector<uint32_t>& pixels, int width, int height,
                         const std::string& path);

  private:
    Display* connection;
};

// A user at the display, through XTest. Each call returns once the server and the editor have
// handled everything sent: idle runs what the host's loop would, once per round.
class EditorUser {
  public:
    EditorUser(Display* display, std::function<void()> idle)
        : display(display), idle(std::move(idle)) {}

    void settle() const;
    void moveTo(double x, double y) const;
    void button(unsigned number, bool down) const;
    void click(double x, double y) const;  // the first button, down and up
    void type(KeySym symbol) const;

  private:
    Display* const display;
    const std::function<void()> idle;
};

}  // namespace ondrel::testing
