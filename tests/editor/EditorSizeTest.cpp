// The sizes the editor takes when a host asks for one: its aspect kept, the larger proportion
// asked for followed.
#include <gtest/gtest.h>

#include "Editor.h"
#include "EditorLayout.h"

namespace ondrel::editor {
namespace {

TEST(EditorSize, KeepsTheAspectAndTheLargerProportionAskedFor) {
    struct Case {
        int width, height, expectedWidth;
    };
    for (const Case& c :
         {Case{760, 580, 760}, Case{1520, 100, 1520}, Case{100, 1160, 1520}, Case{10, 10, 380}}) {
        int width = c.width, height = c.height;
        Editor::sizeFor(width, height);
        EXPECT_EQ(width, c.expectedWidth) << c.width << "x" << c.height;
        EXPECT_NEAR(double(height) / width, kBaseHeight / kBaseWidth, 0.005);
    }
}

}  // namespace
}  // namespace ondrel::editor
