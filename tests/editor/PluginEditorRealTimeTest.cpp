// While a VST3 or CLAP editor is open and a knob in it is dragged, process allocates nothing:
// the edits the window makes between blocks reach the engine (CLAP: through the plug-in's own
// queue, taken by process; VST3: as the host's points) without the audio thread allocating.
// GoogleTest comes before Xlib, whose macros (None, Bool) would rename its names.
// clang-format off
#include <gtest/gtest.h>
// clang-format on

#include <X11/extensions/XTest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "AllocationCounter.h"
#include "EditorEffect.h"
#include "EditorLayout.h"
#include "PluginEditorHost.h"
#include "PluginEditorModules.h"
#include "XvfbDisplay.h"

namespace ondrel::testing {
namespace {

namespace allocations = test::allocations;

class PluginEditorRealTime : public ::testing::TestWithParam<ModuleUnderTest> {};

TEST_P(PluginEditorRealTime, ProcessAllocatesNothingWhileTheEditorIsEdited) {
    XConnection x;
    const Window parent = x.createParent(1000, 800);
    const auto host = GetParam().load(GetParam().module, GetParam().effect().parameters);
    ASSERT_TRUE(host->open(parent));
    host->flushWhenAsked = false;
    host->edits.reserve(4096);
    const auto settle = [&] {
        for (int i = 0; i < 4; ++i) {
            XSync(x.display(), False);
            host->idle();
        }
    };
    settle();
    host->edits.clear();
    host->startAudio();

    const editor::EditorLayout layout = editor::editorLayout(GetParam().effect());
    const editor::Box& knob =
        std::find_if(layout.controls.begin(), layout.controls.end(), [&](const auto& place) {
            return place.index == GetParam().knob;
        })->knob;
    allocations::Counts counts;
    std::size_t edits = 0;
    // The window's events between blocks, as the UI thread runs beside the audio thread.
    const auto block = [&] {
        edits += host->edits.size();
        allocations::startCounting();
        host->processBlock();
        const allocations::Counts block = allocations::stopCounting();
        counts.allocations += block.allocations;
        counts.frees += block.frees;
    };
    XTestFakeMotionEvent(x.display(), -1, int(knob.centreX()), int(knob.centreY()), CurrentTime);
    XTestFakeButtonEvent(x.display(), 1, True, CurrentTime);
    settle();
    block();
    for (int dy = 5; dy <= 40; dy += 5) {
        XTestFakeMotionEvent(x.display(), -1, int(knob.centreX()), int(knob.centreY() - dy),
                             CurrentTime);
        settle();
        block();
    }
    XTestFakeButtonEvent(x.display(), 1, False, CurrentTime);
    settle();
    block();
    block();
    host->stopAudio();
    host->close();

    EXPECT_GT(edits, 3u);  // the drag was seen, and edited
    EXPECT_EQ(counts.allocations, 0u);
    EXPECT_EQ(counts.frees, 0u);
}

INSTANTIATE_TEST_SUITE_P(Modules, PluginEditorRealTime, ::testing::ValuesIn(kModules),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace ondrel::testing
