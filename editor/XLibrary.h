// The Xlib and cairo functions the editor calls, as a table of pointers. cairo draws into an
// image in memory and Xlib puts it on the window, so that cairo keeps nothing per display. A
// plug-in module must keep needing only the C library, so its table is filled with dlsym when an
// editor is first asked for; the LV2 UI links both libraries and fills it directly. Only the types
// come from the headers, which link nothing.
#pragma once

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <cairo/cairo.h>

namespace ondrel::editor {

// F(library, function) for every function in the table.
#define ONDREL_X_FUNCTIONS(F)                \
    F(x11, XOpenDisplay)                     \
    F(x11, XCloseDisplay)                    \
    F(x11, XConnectionNumber)                \
    F(x11, XDefaultScreen)                   \
    F(x11, XDefaultVisual)                   \
    F(x11, XBlackPixel)                      \
    F(x11, XCreateSimpleWindow)              \
    F(x11, XDestroyWindow)                   \
    F(x11, XMapRaised)                       \
    F(x11, XResizeWindow)                    \
    F(x11, XSelectInput)                     \
    F(x11, XPending)                         \
    F(x11, XNextEvent)                       \
    F(x11, XFlush)                           \
    F(x11, XSync)                            \
    F(x11, XLookupString)                    \
    F(x11, XSetInputFocus)                   \
    F(x11, XDefaultDepth)                    \
    F(x11, XCreateGC)                        \
    F(x11, XFreeGC)                          \
    F(x11, XCreateImage)                     \
    F(x11, XPutImage)                        \
    F(x11, XFree)                            \
    F(cairo, cairo_image_surface_create)     \
    F(cairo, cairo_image_surface_get_data)   \
    F(cairo, cairo_image_surface_get_stride) \
    F(cairo, cairo_surface_flush)            \
    F(cairo, cairo_surface_destroy)          \
    F(cairo, cairo_create)                   \
    F(cairo, cairo_destroy)                  \
    F(cairo, cairo_save)                     \
    F(cairo, cairo_restore)                  \
    F(cairo, cairo_scale)                    \
    F(cairo, cairo_set_source_rgb)           \
    F(cairo, cairo_set_source_rgba)          \
    F(cairo, cairo_set_line_width)           \
    F(cairo, cairo_set_antialias)            \
    F(cairo, cairo_new_path)                 \
    F(cairo, cairo_move_to)                  \
    F(cairo, cairo_line_to)                  \
    F(cairo, cairo_rectangle)                \
    F(cairo, cairo_arc)                      \
    F(cairo, cairo_fill)                     \
    F(cairo, cairo_stroke)                   \
    F(cairo, cairo_select_font_face)         \
    F(cairo, cairo_set_font_size)            \
    F(cairo, cairo_text_extents)             \
    F(cairo, cairo_show_text)

struct XLibrary {
#define ONDREL_X_MEMBER(library, function) decltype(&::function) function = nullptr;
    ONDREL_X_FUNCTIONS(ONDREL_X_MEMBER)
#undef ONDREL_X_MEMBER
};

// UI thread. The table, filled on the first call; null when libX11 or libcairo (or one of their
// functions) cannot be had, which is when a host is told there is no editor.
const XLibrary* xLibrary();

}  // namespace ondrel::editor
