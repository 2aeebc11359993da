// The editor as the plug-in modules take it: libX11 and libcairo are loaded only when an editor
// is first asked for, and an editor then opens through them, at the host's scale.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "Editor.h"
#include "EditorLayout.h"
#include "XLibrary.h"

namespace ondrel::editor {
namespace {

bool processHas(const std::string& library) {
    std::ifstream maps("/proc/self/maps");
    std::stringstream text;
    text << maps.rdbuf();
    return text.str().find(library) != std::string::npos;
}

class CountingSink final : public EditSink {
  public:
    void beginEdit(int32_t) override { ++begins; }
    void performEdit(int32_t index, float) override { edited.push_back(index); }
    void endEdit(int32_t) override { ++ends; }

    int begins = 0, ends = 0;
    std::vector<int32_t> edited;
};

std::vector<float> defaults(const EditorEffect& effect) {
    std::vector<float> values;
    for (int32_t i = 0; i < effect.numParameters; ++i)
        values.push_back(effect.parameters[i].defaultValue);
    return values;
}

TEST(EditorLoading, LoadsXOnlyWhenAnEditorIsAskedForAndThenOpensOne) {
    ASSERT_FALSE(processHas("libX11.so"));
    ASSERT_FALSE(processHas("libcairo.so"));
    ASSERT_TRUE(Editor::isAvailable());
    EXPECT_TRUE(processHas("libX11.so"));
    EXPECT_TRUE(processHas("libcairo.so"));

    // A host's window, made through the library the editor loaded.
    const XLibrary& x = *xLibrary();
    void* const x11 = dlopen("libX11.so.6", RTLD_NOW | RTLD_NOLOAD);
    ASSERT_NE(x11, nullptr);
    const auto rootWindow = reinterpret_cast<decltype(&XRootWindow)>(dlsym(x11, "XRootWindow"));
    Display* const display = x.XOpenDisplay(nullptr);
    ASSERT_NE(display, nullptr);
    const int screen = x.XDefaultScreen(display);
    const Window parent =
        x.XCreateSimpleWindow(display, rootWindow(display, screen), 0, 0, 800, 600, 0, 0, 0);
    x.XMapRaised(display, parent);
    x.XSync(display, False);

    CountingSink sink;
    const EditorEffect& effect = ondrelLiteEditor();
    const std::vector<float> values = defaults(effect);
    auto editor = Editor::open(effect, parent, 1.5, sink, values.data());
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->width(), int(kBaseWidth * 1.5));
    EXPECT_GE(editor->fileDescriptor(), 0);
    editor->setValue(0, 1.0f);
    editor->idle();
    editor->setScale(1.0);
    editor->idle();
    EXPECT_EQ(editor->width(), int(kBaseWidth));
    EXPECT_TRUE(sink.edited.empty());  // the host's values are no edits
    editor.reset();
    x.XDestroyWindow(display, parent);
    x.XCloseDisplay(display);
    dlclose(x11);
}

}  // namespace
}  // namespace ondrel::editor
