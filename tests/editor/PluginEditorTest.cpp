// Each effect's editor in its VST3 and CLAP modules, in a window of ours on a headless display:
// it draws inside its parent, a drag reaches the host as the format's own edits (begin, values,
// end, balanced) and changes what the plug-in plays, it shows what the host sets without
// echoing it as an edit, it follows the host's scale, and it resizes, closes and reopens again
// and again without an X error.
// GoogleTest comes before Xlib, whose macros (None, Bool) would rename its names.
// clang-format off
#include <gtest/gtest.h>
// clang-format on

#include <X11/extensions/XTest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <set>
#include <string>

#include "ControlEdits.h"
#include "EditorEffect.h"
#include "EditorLayout.h"
#include "PluginEditorHost.h"
#include "PluginEditorModules.h"
#include "XvfbDisplay.h"

namespace ondrel::testing {
namespace {

using editor::EditorEffect;

class PluginEditorTest : public ::testing::TestWithParam<ModuleUnderTest> {
  protected:
    void SetUp() override {
        parent = x.createParent(1000, 800);
        host = GetParam().load(GetParam().module, effect().parameters);
        ASSERT_TRUE(host->open(parent));
        settle();
        host->edits.clear();
    }

    void TearDown() override {
        if (host) host->close();
        host.reset();
        XSync(x.display(), False);
        EXPECT_EQ(takeXErrors(), 0);
    }

    const EditorEffect& effect() const { return GetParam().effect(); }
    const ParameterDescription& parameter(int32_t index) const {
        return effect().parameters[index];
    }
    const editor::ControlPlace& place(int32_t index) const {
        return *std::find_if(layout.controls.begin(), layout.controls.end(),
                             [&](const auto& place) { return place.index == index; });
    }

    // The editor's window: the parent's one child.
    Window widget() {
        Window root, parentOf;
        Window* children = nullptr;
        unsigned count = 0;
        XQueryTree(x.display(), parent, &root, &parentOf, &children, &count);
        const Window child = count == 1 ? children[0] : 0;
        if (children) XFree(children);
        return child;
    }

    // Lets the server and the editor handle everything sent so far.
    void settle() {
        for (int i = 0; i < 4; ++i) {
            XSync(x.display(), False);
            host->idle();
        }
    }
    void moveTo(double ux, double uy) {
        XTestFakeMotionEvent(x.display(), -1, int(ux), int(uy), CurrentTime);
        settle();
    }
    void button(bool down) {
        XTestFakeButtonEvent(x.display(), 1, down, CurrentTime);
        settle();
    }

    std::vector<uint32_t> picture(int& width, int& height) {
        settle();
        return x.capture(widget(), width, height);
    }
    std::vector<uint32_t> picture() {
        int width = 0, height = 0;
        return picture(width, height);
    }

    XConnection x;
    Window parent = 0;
    std::unique_ptr<PluginEditorHost> host;
    const editor::EditorLayout layout = editor::editorLayout(GetParam().effect());
};

TEST_P(PluginEditorTest, OpensAsAChildOfItsParentAndDraws) {
    ASSERT_NE(widget(), 0u);
    int width = 0, height = 0;
    host->size(width, height);
    EXPECT_EQ(width, int(editor::kBaseWidth));
    EXPECT_EQ(height, int(editor::kBaseHeight));

    int shotWidth = 0, shotHeight = 0;
    const std::vector<uint32_t> pixels = picture(shotWidth, shotHeight);
    ASSERT_EQ(shotWidth, width);
    const std::set<uint32_t> colours(pixels.begin(), pixels.end());
    EXPECT_GT(colours.size(), 50u);
    XConnection::writePng(pixels, shotWidth, shotHeight,
                          std::string(ONDREL_SCREENSHOTS) + "/" + GetParam().name + ".png");
}

TEST_P(PluginEditorTest, ADragReachesTheHostAsBalancedEditsAndChangesTheSound) {
    const int32_t index = GetParam().knob;
    const std::vector<float> before = host->click();
    const editor::Box& knob = place(index).knob;
    moveTo(knob.centreX(), knob.centreY());
    button(true);
    for (int dy = 10; dy <= 40; dy += 10) moveTo(knob.centreX(), knob.centreY() - dy);
    button(false);
    settle();

    const std::vector<EditCall>& edits = host->edits;
    ASSERT_GE(edits.size(), 3u);
    EXPECT_EQ(edits.front().kind, EditCall::kBegin);
    EXPECT_EQ(edits.back().kind, EditCall::kEnd);
    std::vector<double> values;
    for (const EditCall& edit : edits) {
        EXPECT_EQ(edit.id, host->idOf(index));
        if (edit.kind == EditCall::kValue) values.push_back(edit.value);
    }
    EXPECT_EQ(std::count_if(edits.begin(), edits.end(),
                            [](const EditCall& edit) { return edit.kind == EditCall::kBegin; }),
              1);
    ASSERT_EQ(values.size(), edits.size() - 2);
    EXPECT_TRUE(std::is_sorted(values.begin(), values.end()));
    const float expected =
        editor::draggedValue(parameter(index), parameter(index).defaultValue, 40.0, false);
    EXPECT_DOUBLE_EQ(values.back(), host->formatValue(index, expected));
    EXPECT_NE(host->click(), before);
}

TEST_P(PluginEditorTest, ShowsWhatTheHostSetsWithoutEchoingIt) {
    const int32_t index = GetParam().knob;
    const std::vector<uint32_t> before = picture();
    host->setFromHost(index, 0.9f);
    EXPECT_NE(picture(), before);
    host->setFromHost(index, parameter(index).defaultValue);
    EXPECT_EQ(picture(), before);
    EXPECT_TRUE(host->edits.empty());
}

TEST_P(PluginEditorTest, FollowsTheHostsScale) {
    for (const double scale : {1.5, 0.75, 1.0}) {
        SCOPED_TRACE(scale);
        ASSERT_TRUE(host->setScale(scale));
        settle();
        int width = 0, height = 0;
        host->size(width, height);
        EXPECT_EQ(width, int(std::lround(editor::kBaseWidth * scale)));
        EXPECT_EQ(height, int(std::lround(editor::kBaseHeight * scale)));
        XWindowAttributes attributes;
        XGetWindowAttributes(x.display(), widget(), &attributes);
        EXPECT_EQ(attributes.width, width);
        EXPECT_EQ(attributes.height, height);
    }
    EXPECT_FALSE(host->setScale(0.0));
    EXPECT_TRUE(host->edits.empty());
}

TEST_P(PluginEditorTest, ResizesClosesAndReopensTwentyTimes) {
    for (int round = 0; round < 20; ++round) {
        host->resize(int(editor::kBaseWidth) + 10 * round, 300);
        settle();
        int width = 0, height = 0;
        host->size(width, height);
        XWindowAttributes attributes;
        XGetWindowAttributes(x.display(), widget(), &attributes);
        // The aspect stays; the larger proportion asked for wins.
        EXPECT_EQ(attributes.width, int(editor::kBaseWidth) + 10 * round);
        EXPECT_EQ(attributes.width, width);
        EXPECT_EQ(attributes.height, height);
        EXPECT_NEAR(double(height) / width, editor::kBaseHeight / editor::kBaseWidth, 0.01);
        host->close();
        XSync(x.display(), False);
        EXPECT_EQ(widget(), 0u) << "round " << round;
        ASSERT_TRUE(host->open(parent));
        settle();
    }
}

INSTANTIATE_TEST_SUITE_P(Modules, PluginEditorTest, ::testing::ValuesIn(kModules),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace ondrel::testing
