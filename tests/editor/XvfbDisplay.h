// Connections to the test program's own display (XvfbServer.cpp starts it), that count the X
// errors they see, make windows as a host does and take pictures of them.
#pragma once

#include <X11/Xlib.h>

#include <cstdint>
#include <string>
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
    // The window's picture, written as PNG; its pixels in xRGB order, row by row.
    std::vector<uint32_t> capture(Window window, int& width, int& height);
    static void writePng(const std::vector<uint32_t>& pixels, int width, int height,
                         const std::string& path);

  private:
    Display* connection;
};

}  // namespace ondrel::testing
