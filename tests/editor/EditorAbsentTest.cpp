// Run with libX11 and libcairo hidden from dlopen, as on a machine without them: the editor
// answers that it is absent and loads neither.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <vector>

#include "Editor.h"

namespace ondrel::editor {
namespace {

class NoSink final : public EditSink {
  public:
    void beginEdit(int32_t) override { ADD_FAILURE(); }
    void performEdit(int32_t, float) override { ADD_FAILURE(); }
    void endEdit(int32_t) override { ADD_FAILURE(); }
};

TEST(EditorWithoutX, IsAbsentAndLoadsNothing) {
    EXPECT_FALSE(Editor::isAvailable());
    NoSink sink;
    std::vector<float> values;
    for (int32_t i = 0; i < ondrelEditor().numParameters; ++i)
        values.push_back(ondrelEditor().parameters[i].defaultValue);
    EXPECT_EQ(Editor::open(ondrelEditor(), 1, 1.0, sink, values.data()), nullptr);
    std::ifstream maps("/proc/self/maps");
    std::stringstream text;
    text << maps.rdbuf();
    EXPECT_EQ(text.str().find("libX11"), std::string::npos);
    EXPECT_EQ(text.str().find("libcairo"), std::string::npos);
}

}  // namespace
}  // namespace ondrel::editor
