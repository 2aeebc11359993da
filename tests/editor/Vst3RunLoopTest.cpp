// The VST3 view finds the host's run loop wherever a host offers it: at the view's frame, at
// the context the effect was initialised with, or at the component handler. Served, it draws;
// with no loop anywhere it still opens and closes cleanly, and draws nothing. Every timer and
// handler it registers is gone after close (the host checks).
// GoogleTest comes before Xlib, whose macros (None, Bool) would rename its names.
// clang-format off
#include <gtest/gtest.h>
// clang-format on

#include <memory>
#include <ostream>
#include <set>

#include "EditorEffect.h"
#include "PluginEditorHost.h"
#include "XvfbDisplay.h"

namespace ondrel::testing {
namespace {

struct RunLoopCase {
    const char* name;
    Vst3RunLoopAt at;
    bool served;
};

void PrintTo(const RunLoopCase& c, std::ostream* out) { *out << c.name; }

const RunLoopCase kCases[] = {
    {"Frame", Vst3RunLoopAt::kFrame, true},
    {"Context", Vst3RunLoopAt::kContext, true},
    {"Handler", Vst3RunLoopAt::kHandler, true},
    {"Nowhere", Vst3RunLoopAt::kNowhere, false},
};

class Vst3RunLoop : public ::testing::TestWithParam<RunLoopCase> {};

TEST_P(Vst3RunLoop, IsFoundWhereverTheHostOffersIt) {
    XConnection x;
    const Window parent = x.createParent(1000, 800);
    const editor::EditorEffect& effect = editor::ondrelLiteEditor();
    std::unique_ptr<PluginEditorHost> host =
        vst3EditorHost(ONDREL_LITE_VST3_PLUGIN, effect.parameters, GetParam().at);
    ASSERT_TRUE(host->open(parent));
    EditorUser(x.display(), [&] { host->idle(); }).settle();

    const std::vector<Window> children = x.children(parent);
    ASSERT_EQ(children.size(), 1u);
    int width = 0, height = 0;
    const std::vector<uint32_t> pixels = x.capture(children[0], width, height);
    const std::set<uint32_t> colours(pixels.begin(), pixels.end());
    EXPECT_EQ(colours.size() > 50, GetParam().served) << colours.size() << " colours";

    host->close();
    XSync(x.display(), False);
    EXPECT_EQ(takeXErrors(), 0);
}

INSTANTIATE_TEST_SUITE_P(Hosts, Vst3RunLoop, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace ondrel::testing
