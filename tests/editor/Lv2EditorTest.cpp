// Each effect's LV2 editor in a window of ours on a headless display: it draws, its drags,
// choices, typed values, wheel and double-clicks reach the control ports as the plug-in reads
// them with balanced touches (and a drag changes what the plug-in plays), a preset picked from
// its menu writes the preset's values so that the plug-in plays as the VST 2 build does at them,
// it shows what the host sets (the preset menu naming the preset the values are), and it opens,
// resizes and closes again and again without an X error. GoogleTest comes before Xlib, whose
// macros (None, Bool) would rename its names.
// clang-format off
#include <gtest/gtest.h>
// clang-format on

#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <algorithm>
#include <map>
#include <memory>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "ControlEdits.h"
#include "EditorEffect.h"
#include "EditorLayout.h"
#include "EditorPainter.h"
#include "Lv2Instance.h"
#include "Lv2UiHost.h"
#include "PortValue.h"
#include "PresetChoice.h"
#include "TapeDelayCIParameters.h"
#include "TapeDelayParameters.h"
#include "Vst2Click.h"
#include "XvfbDisplay.h"

namespace ondrel::testing {
namespace {

using editor::EditorEffect;

struct EditorUnderTest {
    const char* name;
    const char* binary;
    const char* uri;
    const char* plugin;  // the bundle's plug-in binary and URI
    const char* pluginUri;
    int numOutputs;
    const EditorEffect& (*effect)();
    const EffectDescription& description;  // the core's: its parameters and presets
    const char* vst2;
    uint32_t firstControl;
    int32_t knob;    // a continuous control to drag
    int32_t choice;  // a choice to pick from
};

void PrintTo(const EditorUnderTest& editor, std::ostream* out) { *out << editor.name; }

const EditorUnderTest kEditors[] = {
    {"Ondrel", ONDREL_LV2_UI, "urn:ondrel:ondrel:ui", ONDREL_LV2_BINARY, "urn:ondrel:ondrel", 2,
     editor::ondrelEditor, kTapeDelayDescription, ONDREL_PLUGIN, 3, 4, 15},
    {"OndrelLite", ONDREL_LITE_LV2_UI, "urn:ondrel:ondrel-lite:ui", ONDREL_LITE_LV2_BINARY,
     "urn:ondrel:ondrel-lite", 1, editor::ondrelLiteEditor, kTapeDelayCIDescription,
     ONDREL_LITE_PLUGIN, 2, 4, 6},
};

class Lv2EditorTest : public ::testing::TestWithParam<EditorUnderTest> {
  protected:
    void SetUp() override {
        parent = x.createParent(1000, 800);
        open();
    }

    void TearDown() override {
        ui.reset();
        XSync(x.display(), False);
        EXPECT_EQ(takeXErrors(), 0);
    }

    void open() {
        ui = std::make_unique<Lv2UiHost>(GetParam().binary, GetParam().uri, parent);
        user.settle();
        ui->messages.clear();
    }

    const EditorEffect& effect() const { return GetParam().effect(); }
    const ParameterDescription& parameter(int32_t index) const {
        return effect().parameters[index];
    }
    uint32_t port(int32_t index) const { return GetParam().firstControl + uint32_t(index); }
    const editor::ControlPlace& place(int32_t index) const {
        return editor::placeOf(layout, index);
    }

    // The writes of the messages, in order, after checking that touches enclose them.
    std::vector<float> writesBetweenTouches(int32_t index) {
        const auto& m = ui->messages;
        EXPECT_GE(m.size(), 3u);
        if (m.size() < 3) return {};
        EXPECT_EQ(m.front().kind, UiMessage::kGrab);
        EXPECT_EQ(m.back().kind, UiMessage::kRelease);
        std::vector<float> writes;
        for (const UiMessage& message : m) {
            EXPECT_EQ(message.port, port(index));
            if (message.kind == UiMessage::kWrite) writes.push_back(message.value);
        }
        EXPECT_EQ(
            std::count_if(m.begin(), m.end(),
                          [](const auto& message) { return message.kind == UiMessage::kGrab; }),
            1);
        return writes;
    }

    // The control ports at the effect's defaults, or at preset k's values.
    std::vector<float> portsAt(int32_t k = editor::kNoPreset) const {
        std::vector<float> ports;
        for (int32_t i = 0; i < effect().numParameters; ++i)
            ports.push_back(float(
                lv2::portValue(parameter(i), k < 0 ? parameter(i).defaultValue
                                                   : GetParam().description.presetValue(k, i))));
        return ports;
    }
    // The ports after the writes of the messages.
    std::vector<float> written(std::vector<float> ports) const {
        for (const UiMessage& message : ui->messages)
            if (message.kind == UiMessage::kWrite)
                ports[message.port - GetParam().firstControl] = message.value;
        return ports;
    }

    // The plug-in's output for a click with its controls at ports.
    std::vector<float> clickThroughPlugin(const std::vector<float>& ports) {
        const std::string binary = GetParam().plugin;
        Lv2Instance plugin(binary, binary.substr(0, binary.rfind('/') + 1), GetParam().pluginUri,
                           44100.0, 1, GetParam().numOutputs, effect().numParameters);
        for (int32_t i = 0; i < effect().numParameters; ++i)
            plugin.control(i) = ports[std::size_t(i)];
        plugin.activate();
        std::vector<float> in(kClickFrames, 0.0f), out(std::size_t(kClickFrames) * 2, 0.0f);
        in[0] = 1.0f;
        float* inputs[] = {in.data()};
        float* outputs[] = {out.data(), out.data() + kClickFrames};
        plugin.run(inputs, outputs, kClickFrames);
        return out;
    }

    // As a user picks preset k: the menu, then its row; the open menu's picture goes to
    // shot when one is named.
    void choosePreset(int32_t k, const std::string& shot = "") {
        user.click(layout.presetMenu.centreX(), layout.presetMenu.centreY());
        const editor::Box list = editor::presetListBox(layout, effect().presets.count);
        user.moveTo(list.centreX(), list.y + editor::kPresetRow * (k + 0.5));
        if (!shot.empty()) {
            int width = 0, height = 0;
            const std::vector<uint32_t> pixels = x.capture(ui->widget(), width, height);
            XConnection::writePng(pixels, width, height, shot);
        }
        user.button(1, true);
        user.button(1, false);
    }

    // The row above the sections: the title, the preset menu and the preset's description.
    std::vector<uint32_t> titleRow() {
        std::vector<uint32_t> pixels = picture();
        pixels.resize(std::size_t(ui->width()) * std::size_t(layout.sections.front().y));
        return pixels;
    }
    void setAllFromHost(const std::vector<float>& ports) {
        for (int32_t i = 0; i < effect().numParameters; ++i)
            ui->portEvent(port(i), ports[std::size_t(i)]);
    }

    std::vector<uint32_t> picture() {
        user.settle();
        int width = 0, height = 0;
        return x.capture(ui->widget(), width, height);
    }

    XConnection x;
    const EditorUser user{x.display(), [this] { ui->idle(); }};
    Window parent = 0;
    std::unique_ptr<Lv2UiHost> ui;
    const editor::EditorLayout layout = editor::editorLayout(GetParam().effect());
};

TEST_P(Lv2EditorTest, OpensAsAChildOfItsParentAndDraws) {
    Window root, parentOf;
    Window* children = nullptr;
    unsigned count = 0;
    XQueryTree(x.display(), ui->widget(), &root, &parentOf, &children, &count);
    if (children) XFree(children);
    EXPECT_EQ(parentOf, parent);
    EXPECT_EQ(ui->width(), int(editor::kBaseWidth));
    EXPECT_EQ(ui->height(), int(editor::kBaseHeight));

    int width = 0, height = 0;
    user.settle();
    const std::vector<uint32_t> pixels = x.capture(ui->widget(), width, height);
    ASSERT_EQ(width, ui->width());
    const std::set<uint32_t> colours(pixels.begin(), pixels.end());
    EXPECT_GT(colours.size(), 50u);
    XConnection::writePng(pixels, width, height,
                          std::string(ONDREL_SCREENSHOTS) + "/" + GetParam().name + ".png");
}

TEST_P(Lv2EditorTest, DraggingAKnobWritesItsPortBetweenTouches) {
    const int32_t index = GetParam().knob;
    const editor::Box& knob = place(index).knob;
    // The same drag, plain and with Shift held: ten times finer.
    for (const bool fine : {false, true}) {
        SCOPED_TRACE(fine ? "with Shift" : "plain");
        ui->messages.clear();
        ui->portEvent(port(index),
                      float(lv2::portValue(parameter(index), parameter(index).defaultValue)));
        const KeyCode shift = XKeysymToKeycode(x.display(), XK_Shift_L);
        if (fine) XTestFakeKeyEvent(x.display(), shift, True, CurrentTime);
        user.moveTo(knob.centreX(), knob.centreY());
        user.button(1, true);
        for (int dy = 10; dy <= 40; dy += 10) user.moveTo(knob.centreX(), knob.centreY() - dy);
        user.button(1, false);
        if (fine) XTestFakeKeyEvent(x.display(), shift, False, CurrentTime);
        user.settle();

        const std::vector<float> writes = writesBetweenTouches(index);
        ASSERT_FALSE(writes.empty());
        EXPECT_TRUE(std::is_sorted(writes.begin(), writes.end()));
        const float expected =
            editor::draggedValue(parameter(index), parameter(index).defaultValue, 40.0, fine);
        EXPECT_FLOAT_EQ(writes.back(), float(lv2::portValue(parameter(index), expected)));
        EXPECT_NE(clickThroughPlugin(written(portsAt())), clickThroughPlugin(portsAt()));
        // A fourth of the way would be 0.2 plain and 0.02 with Shift.
        EXPECT_NEAR(writes.back() - parameter(index).defaultValue, fine ? 0.02f : 0.2f, 1e-6f);
    }
}

TEST_P(Lv2EditorTest, ChoosingFromAListWritesTheStep) {
    const int32_t index = GetParam().choice;
    const editor::Box& box = place(index).knob;
    user.click(box.centreX(), box.centreY());
    const editor::Box list = editor::choiceListBox(place(index), parameter(index).stepCount);
    user.click(list.centreX(), list.y + editor::kChoiceRow * 5.5);

    const std::vector<float> writes = writesBetweenTouches(index);
    ASSERT_EQ(writes.size(), 1u);
    EXPECT_EQ(writes[0], 5.0f);  // a choice's port holds its place in the list
}

// Every preset picked from the menu in turn, the second first and the first last: each port
// the pick changes is written once between its touches and no other is, the ports then hold
// the preset's values (the core's, as port values), and the plug-in plays at them what the
// VST 2 build plays. The open menu of the second pick, with the first's preset chosen, is kept
// for the README.
TEST_P(Lv2EditorTest, APresetPickedFromTheMenuWritesItsValues) {
    const EffectDescription& core = GetParam().description;
    std::vector<float> held = portsAt();
    for (int32_t n = 1; n <= core.numPresets(); ++n) {
        const int32_t k = n % core.numPresets();
        SCOPED_TRACE(core.preset(k).name);
        ui->messages.clear();
        choosePreset(
            k,
            n == 2 ? std::string(ONDREL_SCREENSHOTS) + "/" + GetParam().name + "Presets.png" : "");

        const std::vector<float> wanted = portsAt(k);
        std::map<uint32_t, int> writes, grabs, releases;
        std::set<uint32_t> grabbed;
        for (const UiMessage& message : ui->messages) {
            if (message.kind == UiMessage::kGrab) {
                ++grabs[message.port];
                EXPECT_TRUE(grabbed.insert(message.port).second) << message.port;
            } else if (message.kind == UiMessage::kRelease) {
                ++releases[message.port];
                EXPECT_EQ(grabbed.erase(message.port), 1u) << message.port;
            } else {
                ++writes[message.port];
                EXPECT_EQ(grabbed.count(message.port), 1u) << message.port;
            }
        }
        EXPECT_TRUE(grabbed.empty());
        std::map<uint32_t, int> changed;
        for (int32_t i = 0; i < core.numParameters; ++i)
            if (wanted[std::size_t(i)] != held[std::size_t(i)]) changed[port(i)] = 1;
        EXPECT_EQ(writes, changed);
        EXPECT_EQ(grabs, changed);
        EXPECT_EQ(releases, changed);
        held = written(held);
        EXPECT_EQ(held, wanted);

        std::vector<float> vst2Values;
        for (int32_t i = 0; i < core.numVst2Parameters; ++i)
            vst2Values.push_back(core.presetValue(k, i));
        EXPECT_EQ(clickThroughPlugin(held), vst2Click(GetParam().vst2, vst2Values));
    }
}

// The menu names the preset the values are, whoever set them: after the host's port events
// give a preset's values the title row is the one a pick of it from the menu left, and with
// values that are no preset's (the defaults, a preset with one value moved) it is the one with
// no preset.
TEST_P(Lv2EditorTest, TheMenuNamesThePresetTheHostsValuesAre) {
    const int32_t k = 3, other = effect().presets.count - 1;
    const std::vector<uint32_t> none = titleRow();
    choosePreset(k);
    const std::vector<uint32_t> picked = titleRow();
    choosePreset(other);
    const std::vector<uint32_t> pickedOther = titleRow();
    EXPECT_NE(picked, none);
    EXPECT_NE(pickedOther, picked);
    ui->messages.clear();

    setAllFromHost(portsAt());
    EXPECT_EQ(titleRow(), none);
    setAllFromHost(portsAt(k));
    EXPECT_EQ(titleRow(), picked);
    const int32_t knob = GetParam().knob;
    ui->portEvent(port(knob), portsAt(k)[std::size_t(knob)] + 0.01f);
    EXPECT_EQ(titleRow(), none);
    setAllFromHost(portsAt(other));
    EXPECT_EQ(titleRow(), pickedOther);
    EXPECT_TRUE(ui->messages.empty());
}

TEST_P(Lv2EditorTest, TypedTextIsReadAsTheEffectReadsIt) {
    const int32_t index = GetParam().knob;
    const editor::Box& value = place(index).value;
    user.click(value.centreX(), value.centreY());
    for (const KeySym key : {XK_7, XK_5, XK_Return}) user.type(key);

    float expected = 0.0f;
    ASSERT_TRUE(valueForText(parameter(index), "75", expected));
    const std::vector<float> writes = writesBetweenTouches(index);
    ASSERT_EQ(writes.size(), 1u);
    EXPECT_FLOAT_EQ(writes[0], expected);
}

TEST_P(Lv2EditorTest, WheelStepsAndDoubleClickResets) {
    const int32_t index = GetParam().knob;
    const editor::Box& knob = place(index).knob;
    user.moveTo(knob.centreX(), knob.centreY());
    user.button(4, true);
    user.button(4, false);
    std::vector<float> writes = writesBetweenTouches(index);
    ASSERT_EQ(writes.size(), 1u);
    EXPECT_FLOAT_EQ(writes[0], parameter(index).defaultValue + editor::kWheelStep);

    ui->messages.clear();
    user.click(knob.centreX(), knob.centreY());
    user.click(knob.centreX(), knob.centreY());
    writes = writesBetweenTouches(index);
    ASSERT_EQ(writes.size(), 1u);
    EXPECT_FLOAT_EQ(writes[0], parameter(index).defaultValue);
}

TEST_P(Lv2EditorTest, ShowsWhatTheHostSets) {
    const int32_t index = GetParam().knob;
    const std::vector<uint32_t> before = picture();
    ui->portEvent(port(index), 0.9f);
    const std::vector<uint32_t> moved = picture();
    EXPECT_NE(moved, before);
    // The same picture as an editor opened at that value.
    ui->portEvent(port(index), parameter(index).defaultValue);
    EXPECT_EQ(picture(), before);
    EXPECT_TRUE(ui->messages.empty());  // a host's value is not echoed back as an edit
}

TEST_P(Lv2EditorTest, ResizesClosesAndReopensTwentyTimes) {
    for (int round = 0; round < 20; ++round) {
        ui->resize(int(editor::kBaseWidth) + 10 * round, 300);
        user.settle();
        XWindowAttributes attributes;
        XGetWindowAttributes(x.display(), ui->widget(), &attributes);
        // The aspect stays; the larger proportion asked for wins.
        EXPECT_EQ(attributes.width, int(editor::kBaseWidth) + 10 * round);
        EXPECT_NEAR(double(attributes.height) / attributes.width,
                    editor::kBaseHeight / editor::kBaseWidth, 0.01);
        ui.reset();
        XSync(x.display(), False);
        EXPECT_EQ(x.children(parent).size(), 0u) << "round " << round;
        open();
    }
}

INSTANTIATE_TEST_SUITE_P(Editors, Lv2EditorTest, ::testing::ValuesIn(kEditors),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace ondrel::testing
