// Each effect's LV2 editor in a window of ours on a headless display: it draws, its drags,
// choices, typed values, wheel and double-clicks reach the control ports as the plug-in reads
// them with balanced touches (and a drag changes what the plug-in plays), it shows what the host
// sets, and it opens, resizes and closes again and again without an X error. GoogleTest comes
// before Xlib, whose macros (None, Bool) would rename its names.
// clang-format off
#include <gtest/gtest.h>
// clang-format on

#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <algorithm>
#include <memory>
#include <ostream>
#include <set>
#include <string>

#include "ControlEdits.h"
#include "EditorEffect.h"
#include "EditorLayout.h"
#include "EditorPainter.h"
#include "Lv2Instance.h"
#include "Lv2UiHost.h"
#include "PortValue.h"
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
    uint32_t firstControl;
    int32_t knob;    // a continuous control to drag
    int32_t choice;  // a choice to pick from
};

void PrintTo(const EditorUnderTest& editor, std::ostream* out) { *out << editor.name; }

const EditorUnderTest kEditors[] = {
    {"Ondrel", ONDREL_LV2_UI, "urn:ondrel:ondrel:ui", ONDREL_LV2_BINARY, "urn:ondrel:ondrel", 2,
     editor::ondrelEditor, 3, 4, 15},
    {"OndrelLite", ONDREL_LITE_LV2_UI, "urn:ondrel:ondrel-lite:ui", ONDREL_LITE_LV2_BINARY,
     "urn:ondrel:ondrel-lite", 1, editor::ondrelLiteEditor, 2, 4, 6},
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
        settle();
        ui->messages.clear();
    }

    const EditorEffect& effect() const { return GetParam().effect(); }
    const ParameterDescription& parameter(int32_t index) const {
        return effect().parameters[index];
    }
    uint32_t port(int32_t index) const { return GetParam().firstControl + uint32_t(index); }
    const editor::ControlPlace& place(int32_t index) const {
        return *std::find_if(layout.controls.begin(), layout.controls.end(),
                             [&](const auto& place) { return place.index == index; });
    }

    // Lets the server and the editor handle everything sent so far.
    void settle() {
        for (int i = 0; i < 4; ++i) {
            XSync(x.display(), False);
            ui->idle();
        }
    }

    void moveTo(double ux, double uy) {
        XTestFakeMotionEvent(x.display(), -1, int(ux), int(uy), CurrentTime);
        settle();
    }
    void button(unsigned number, bool down) {
        XTestFakeButtonEvent(x.display(), number, down, CurrentTime);
        settle();
    }
    void click(double ux, double uy) {
        moveTo(ux, uy);
        button(1, true);
        button(1, false);
    }
    void type(KeySym symbol) {
        const KeyCode code = XKeysymToKeycode(x.display(), symbol);
        XTestFakeKeyEvent(x.display(), code, True, CurrentTime);
        XTestFakeKeyEvent(x.display(), code, False, CurrentTime);
        settle();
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

    // The plug-in's output for a click, with its controls at the defaults and then at what the
    // editor wrote.
    std::vector<float> clickThroughPlugin(bool withEdits) {
        const std::string binary = GetParam().plugin;
        Lv2Instance plugin(binary, binary.substr(0, binary.rfind('/') + 1), GetParam().pluginUri,
                           44100.0, 1, GetParam().numOutputs, effect().numParameters);
        for (int32_t i = 0; i < effect().numParameters; ++i)
            plugin.control(i) = float(lv2::portValue(parameter(i), parameter(i).defaultValue));
        if (withEdits)
            for (const UiMessage& message : ui->messages)
                if (message.kind == UiMessage::kWrite)
                    plugin.control(int(message.port - GetParam().firstControl)) = message.value;
        plugin.activate();
        constexpr uint32_t kFrames = 44100;
        std::vector<float> in(kFrames, 0.0f), out(kFrames * 2, 0.0f);
        in[0] = 1.0f;
        float* inputs[] = {in.data()};
        float* outputs[] = {out.data(), out.data() + kFrames};
        plugin.run(inputs, outputs, kFrames);
        return out;
    }

    std::vector<uint32_t> picture() {
        settle();
        int width = 0, height = 0;
        return x.capture(ui->widget(), width, height);
    }

    XConnection x;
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
    settle();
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
        moveTo(knob.centreX(), knob.centreY());
        button(1, true);
        for (int dy = 10; dy <= 40; dy += 10) moveTo(knob.centreX(), knob.centreY() - dy);
        button(1, false);
        if (fine) XTestFakeKeyEvent(x.display(), shift, False, CurrentTime);
        settle();

        const std::vector<float> writes = writesBetweenTouches(index);
        ASSERT_FALSE(writes.empty());
        EXPECT_TRUE(std::is_sorted(writes.begin(), writes.end()));
        const float expected =
            editor::draggedValue(parameter(index), parameter(index).defaultValue, 40.0, fine);
        EXPECT_FLOAT_EQ(writes.back(), float(lv2::portValue(parameter(index), expected)));
        EXPECT_NE(clickThroughPlugin(true), clickThroughPlugin(false));
        // A fourth of the way would be 0.2 plain and 0.02 with Shift.
        EXPECT_NEAR(writes.back() - parameter(index).defaultValue, fine ? 0.02f : 0.2f, 1e-6f);
    }
}

TEST_P(Lv2EditorTest, ChoosingFromAListWritesTheStep) {
    const int32_t index = GetParam().choice;
    const editor::Box& box = place(index).knob;
    click(box.centreX(), box.centreY());
    const editor::Box list = editor::choiceListBox(place(index), parameter(index).stepCount);
    click(list.centreX(), list.y + editor::kChoiceRow * 5.5);

    const std::vector<float> writes = writesBetweenTouches(index);
    ASSERT_EQ(writes.size(), 1u);
    EXPECT_EQ(writes[0], 5.0f);  // a choice's port holds its place in the list
}

TEST_P(Lv2EditorTest, TypedTextIsReadAsTheEffectReadsIt) {
    const int32_t index = GetParam().knob;
    const editor::Box& value = place(index).value;
    click(value.centreX(), value.centreY());
    for (const KeySym key : {XK_7, XK_5, XK_Return}) type(key);

    float expected = 0.0f;
    ASSERT_TRUE(valueForText(parameter(index), "75", expected));
    const std::vector<float> writes = writesBetweenTouches(index);
    ASSERT_EQ(writes.size(), 1u);
    EXPECT_FLOAT_EQ(writes[0], expected);
}

TEST_P(Lv2EditorTest, WheelStepsAndDoubleClickResets) {
    const int32_t index = GetParam().knob;
    const editor::Box& knob = place(index).knob;
    moveTo(knob.centreX(), knob.centreY());
    button(4, true);
    button(4, false);
    std::vector<float> writes = writesBetweenTouches(index);
    ASSERT_EQ(writes.size(), 1u);
    EXPECT_FLOAT_EQ(writes[0], parameter(index).defaultValue + editor::kWheelStep);

    ui->messages.clear();
    click(knob.centreX(), knob.centreY());
    click(knob.centreX(), knob.centreY());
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
        settle();
        XWindowAttributes attributes;
        XGetWindowAttributes(x.display(), ui->widget(), &attributes);
        // The aspect stays; the larger proportion asked for wins.
        EXPECT_EQ(attributes.width, int(editor::kBaseWidth) + 10 * round);
        EXPECT_NEAR(double(attributes.height) / attributes.width,
                    editor::kBaseHeight / editor::kBaseWidth, 0.01);
        ui.reset();
        XSync(x.display(), False);
        Window root, parentOf;
        Window* children = nullptr;
        unsigned count = 0;
        XQueryTree(x.display(), parent, &root, &parentOf, &children, &count);
        if (children) XFree(children);
        EXPECT_EQ(count, 0u) << "round " << round;
        open();
    }
}

INSTANTIATE_TEST_SUITE_P(Editors, Lv2EditorTest, ::testing::ValuesIn(kEditors),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace ondrel::testing
