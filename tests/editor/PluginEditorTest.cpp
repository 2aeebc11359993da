// Each effect's editor in its VST3 and CLAP modules, in a window of ours on a headless display:
// it draws inside its parent, a drag reaches the host as the format's own edits (begin, values,
// end, balanced) and changes what the plug-in plays, a preset picked from its menu reaches the
// host as the preset's values and plays as the VST 2 build does at them, it shows what the host
// sets (the preset menu naming the preset the values are) without echoing it as an edit, it
// follows the host's scale, and it resizes, closes and reopens again and again without an X
// error.
// GoogleTest comes before Xlib, whose macros (None, Bool) would rename its names.
// clang-format off
#include <gtest/gtest.h>
// clang-format on

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "ControlEdits.h"
#include "EditorEffect.h"
#include "EditorLayout.h"
#include "EditorPainter.h"
#include "PluginEditorHost.h"
#include "PluginEditorModules.h"
#include "PresetChoice.h"
#include "Vst2Click.h"
#include "XvfbDisplay.h"

namespace ondrel::testing {
namespace {

using editor::EditorEffect;

// The edits as gestures: each parameter's values inside one begin and its end, no gesture left
// open and none for a parameter twice. Each edited id with its last value.
std::map<uint32_t, double> gestures(const std::vector<EditCall>& edits) {
    std::map<uint32_t, double> last;
    std::set<uint32_t> open, closed;
    for (const EditCall& edit : edits) {
        switch (edit.kind) {
            case EditCall::kBegin:
                EXPECT_TRUE(open.insert(edit.id).second) << edit.id;
                EXPECT_EQ(closed.count(edit.id), 0u) << edit.id;
                break;
            case EditCall::kValue:
                EXPECT_EQ(open.count(edit.id), 1u) << edit.id;
                last[edit.id] = edit.value;
                break;
            case EditCall::kEnd:
                EXPECT_EQ(open.erase(edit.id), 1u) << edit.id;
                closed.insert(edit.id);
                break;
        }
    }
    EXPECT_TRUE(open.empty());
    EXPECT_EQ(closed.size(), last.size());
    return last;
}

class PluginEditorTest : public ::testing::TestWithParam<ModuleUnderTest> {
  protected:
    void SetUp() override {
        parent = x.createParent(1000, 800);
        ASSERT_NO_FATAL_FAILURE(load());
    }

    // A plug-in just made, its editor open.
    void load() {
        if (host) host->close();
        host = GetParam().load(GetParam().module, effect().parameters);
        ASSERT_TRUE(host->open(parent));
        user.settle();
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
        return editor::placeOf(layout, index);
    }

    // The editor's window: the parent's one child.
    Window widget() {
        const std::vector<Window> children = x.children(parent);
        return children.size() == 1 ? children[0] : 0;
    }

    // As a user picks preset k: the menu, then its row.
    void choosePreset(int32_t k) {
        user.click(layout.presetMenu.centreX(), layout.presetMenu.centreY());
        const editor::Box list = editor::presetListBox(layout, effect().presets.count);
        user.click(list.centreX(), list.y + editor::kPresetRow * (k + 0.5));
    }

    std::vector<uint32_t> picture(int& width, int& height) {
        user.settle();
        return x.capture(widget(), width, height);
    }
    std::vector<uint32_t> picture() {
        int width = 0, height = 0;
        return picture(width, height);
    }
    // The row above the sections: the title, the preset menu and the preset's description.
    std::vector<uint32_t> titleRow() {
        int width = 0, height = 0;
        std::vector<uint32_t> pixels = picture(width, height);
        pixels.resize(std::size_t(width) * std::size_t(layout.sections.front().y));
        return pixels;
    }
    void expectPickArrives(int32_t k, std::vector<double>& held);
    // Every value from the host's side: preset k's, or the defaults for kNoPreset.
    void setAllFromHost(int32_t k) {
        const EffectDescription& core = GetParam().description;
        for (int32_t i = 0; i < core.numParameters; ++i)
            host->setFromHost(i, k < 0 ? parameter(i).defaultValue : core.presetValue(k, i));
    }

    XConnection x;
    const EditorUser user{x.display(), [this] { host->idle(); }};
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
    user.moveTo(knob.centreX(), knob.centreY());
    user.button(1, true);
    for (int dy = 10; dy <= 40; dy += 10) user.moveTo(knob.centreX(), knob.centreY() - dy);
    user.button(1, false);
    user.settle();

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

// Preset k picked from the menu, while the host holds held (the format's values, then k's):
// each parameter the pick changes arrives as one balanced gesture and no other does, and the
// host then holds the preset's values, the core's in the format's terms.
void PluginEditorTest::expectPickArrives(int32_t k, std::vector<double>& held) {
    const EffectDescription& core = GetParam().description;
    host->edits.clear();
    choosePreset(k);
    std::vector<double> wanted;
    std::set<uint32_t> changed;
    for (int32_t i = 0; i < core.numParameters; ++i) {
        wanted.push_back(host->formatValue(i, core.presetValue(k, i)));
        if (wanted.back() != held[std::size_t(i)]) changed.insert(host->idOf(i));
    }
    const std::map<uint32_t, double> edited = gestures(host->edits);
    std::set<uint32_t> ids;
    for (const auto& [id, value] : edited) ids.insert(id);
    EXPECT_EQ(ids, changed);
    for (int32_t i = 0; i < core.numParameters; ++i)
        if (edited.count(host->idOf(i))) held[std::size_t(i)] = edited.at(host->idOf(i));
    EXPECT_EQ(held, wanted);
}

// Every preset, the second first and the first last, picked from the menu of a plug-in just
// made (its echoes and LFOs from the start, as the VST 2 build's): its values reach the host,
// the plug-in plays what the VST 2 build plays at them, and a pick of the next preset then
// sends only what differs.
TEST_P(PluginEditorTest, APresetPickedFromTheMenuReachesTheHostAsItsValues) {
    const EffectDescription& core = GetParam().description;
    for (int32_t n = 1; n <= core.numPresets(); ++n) {
        const int32_t k = n % core.numPresets();
        SCOPED_TRACE(core.preset(k).name);
        ASSERT_NO_FATAL_FAILURE(load());
        std::vector<double> held;
        for (int32_t i = 0; i < core.numParameters; ++i)
            held.push_back(host->formatValue(i, parameter(i).defaultValue));
        expectPickArrives(k, held);

        std::vector<float> vst2Values;
        for (int32_t i = 0; i < core.numVst2Parameters; ++i)
            vst2Values.push_back(core.presetValue(k, i));
        EXPECT_EQ(host->click(), vst2Click(GetParam().vst2, vst2Values));

        const int32_t next = (k + 1) % core.numPresets();
        SCOPED_TRACE(std::string("then ") + core.preset(next).name);
        expectPickArrives(next, held);
    }
}

// A pick mid-song leaves the song's tempo (Tempo, Fine, Host Tempo) as the host holds it, and
// sends the rest of the preset.
TEST_P(PluginEditorTest, APresetPickedFromTheMenuKeepsTheSongsTempo) {
    const EffectDescription& core = GetParam().description;
    std::set<uint32_t> kept;
    for (int32_t i = 0; i < core.numParameters; ++i)
        if (core.presetKeeps(i)) {
            host->setFromHost(i, 0.4f);
            kept.insert(host->idOf(i));
        }
    ASSERT_EQ(kept.size(), 3u);
    user.settle();
    host->edits.clear();
    choosePreset(2);
    std::set<uint32_t> edited;
    for (const auto& [id, value] : gestures(host->edits)) edited.insert(id);
    EXPECT_FALSE(edited.empty());
    for (const uint32_t id : kept) EXPECT_EQ(edited.count(id), 0u) << id;
}

// The menu names the preset the values are, whoever set them: after the host sets a preset's
// values the title row is the one a pick of it from the menu left, and with values that are no
// preset's (the defaults, a preset with one value moved) it is the one with no preset.
TEST_P(PluginEditorTest, TheMenuNamesThePresetTheHostsValuesAre) {
    const EffectDescription& core = GetParam().description;
    const int32_t k = 3, other = core.numPresets() - 1;
    const std::vector<uint32_t> none = titleRow();
    choosePreset(k);
    const std::vector<uint32_t> picked = titleRow();
    choosePreset(other);
    const std::vector<uint32_t> pickedOther = titleRow();
    EXPECT_NE(picked, none);
    EXPECT_NE(pickedOther, picked);
    host->edits.clear();

    setAllFromHost(editor::kNoPreset);
    EXPECT_EQ(titleRow(), none);
    setAllFromHost(k);
    EXPECT_EQ(titleRow(), picked);
    const int32_t knob = GetParam().knob;
    host->setFromHost(knob, core.presetValue(k, knob) + 0.01f);
    EXPECT_EQ(titleRow(), none);
    setAllFromHost(other);
    EXPECT_EQ(titleRow(), pickedOther);
    EXPECT_TRUE(host->edits.empty());
}

TEST_P(PluginEditorTest, FollowsTheHostsScale) {
    for (const double scale : {1.5, 0.75, 1.0}) {
        SCOPED_TRACE(scale);
        ASSERT_TRUE(host->setScale(scale));
        user.settle();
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
        user.settle();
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
        user.settle();
    }
}

INSTANTIATE_TEST_SUITE_P(Modules, PluginEditorTest, ::testing::ValuesIn(kModules),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace ondrel::testing
