// While a VST3 or CLAP editor is open and edited, a knob dragged or a preset picked from its
// menu, process allocates nothing: the edits the window makes between blocks reach the engine
// (CLAP: through the plug-in's own queue, taken by process; VST3: as the host's points) without
// the audio thread allocating.
// GoogleTest comes before Xlib, whose macros (None, Bool) would rename its names.
// clang-format off
#include <gtest/gtest.h>
// clang-format on

#include <memory>
#include <string>

#include "AllocationCounter.h"
#include "EditorEffect.h"
#include "EditorLayout.h"
#include "EditorPainter.h"
#include "PluginEditorHost.h"
#include "PluginEditorModules.h"
#include "XvfbDisplay.h"

namespace ondrel::testing {
namespace {

namespace allocations = test::allocations;

class PluginEditorRealTime : public ::testing::TestWithParam<ModuleUnderTest> {
  protected:
    void SetUp() override {
        parent = x.createParent(1000, 800);
        host = GetParam().load(GetParam().module, GetParam().effect().parameters);
        ASSERT_TRUE(host->open(parent));
        host->flushWhenAsked = false;
        host->edits.reserve(4096);
        user.settle();
        host->edits.clear();
        host->startAudio();
    }

    void TearDown() override {
        if (!host) return;
        host->stopAudio();
        host->close();
    }

    // The window's events, then a block, as the UI thread runs beside the audio thread.
    void pointer(double ux, double uy) {
        user.moveTo(ux, uy);
        block();
    }
    void button(bool down) {
        user.button(1, down);
        block();
    }
    void block() {
        edits += host->edits.size();
        allocations::startCounting();
        host->processBlock();
        const allocations::Counts block = allocations::stopCounting();
        counts.allocations += block.allocations;
        counts.frees += block.frees;
    }

    XConnection x;
    const EditorUser user{x.display(), [this] { host->idle(); }};
    Window parent = 0;
    std::unique_ptr<PluginEditorHost> host;
    const editor::EditorLayout layout = editor::editorLayout(GetParam().effect());
    allocations::Counts counts;
    std::size_t edits = 0;  // seen before the blocks
};

TEST_P(PluginEditorRealTime, ProcessAllocatesNothingWhileAKnobIsDragged) {
    const editor::Box& knob = editor::placeOf(layout, GetParam().knob).knob;
    pointer(knob.centreX(), knob.centreY());
    button(true);
    for (int dy = 5; dy <= 40; dy += 5) pointer(knob.centreX(), knob.centreY() - dy);
    button(false);
    block();

    EXPECT_GT(edits, 3u);  // the drag was seen, and edited
    EXPECT_EQ(counts.allocations, 0u);
    EXPECT_EQ(counts.frees, 0u);
}

TEST_P(PluginEditorRealTime, ProcessAllocatesNothingWhileAPresetIsPicked) {
    const int32_t presets = GetParam().effect().presets.count;
    const editor::Box list = editor::presetListBox(layout, presets);
    for (const int32_t k : {presets - 1, 1}) {
        pointer(layout.presetMenu.centreX(), layout.presetMenu.centreY());
        button(true);
        button(false);
        pointer(list.centreX(), list.y + editor::kPresetRow * (k + 0.5));
        button(true);
        button(false);
        block();
    }

    EXPECT_GT(edits, 12u);  // both picks edited several parameters
    EXPECT_EQ(counts.allocations, 0u);
    EXPECT_EQ(counts.frees, 0u);
}

INSTANTIATE_TEST_SUITE_P(Modules, PluginEditorRealTime, ::testing::ValuesIn(kModules),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace ondrel::testing
