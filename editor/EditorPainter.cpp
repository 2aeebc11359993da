/*
 * Paints one frame of the editor from a scene it only reads. paintEditor lays down the background,
 * the title row, the section panels, the controls and the echo view, and last the open list, so
 * that what is on top covers what lies beneath. The helpers draw through Canvas in layout units,
 * so the cairo context must be scaled to pixels before paintEditor is called. The list boxes and
 * rowAt serve the window's pointer handling too, which keeps the row that is hit the same as the
 * row that is painted.
 */
#include "EditorPainter.h"

#include <algorithm>
#include <cmath>

#include "ControlEdits.h"
#include "PresetChoice.h"

namespace ondrel::editor {
namespace {

constexpr double kPi = 3.14159265358979323846;
// A knob turns through three quarters of a circle, from the lower left.
constexpr double kKnobStart = 0.75 * kPi;
// With y growing downwards cairo's angles turn clockwise: the arc starts at 135 degrees, passes
// straight up (270) at half travel and ends at 405, the lower right.
constexpr double kKnobSweep = 1.5 * kPi;
// The echo view's level scale: the render analysis counts nothing quieter.
constexpr double kFloorDb = -40.0;
// The opacity of a control for which isDimmed holds; its text, knob or box fades into the panel
// behind.
constexpr double kDimmed = 0.35;
constexpr char kEllipsis[] = "\xE2\x80\xA6";  // U+2026, in the UTF-8 that cairo reads
// The open preset menu's column of names; the descriptions follow.
constexpr double kPresetNameColumn = 166.0;
constexpr double kPresetListWidth = 680.0;

struct Colour {
    double r, g, b;
};
constexpr Colour kBackground{0.11, 0.12, 0.14};
constexpr Colour kPanel{0.17, 0.19, 0.22};
constexpr Colour kText{0.88, 0.89, 0.90};
constexpr Colour kQuiet{0.55, 0.58, 0.62};
constexpr Colour kAccent{0.95, 0.62, 0.20};
constexpr Colour kLeft{0.30, 0.64, 1.00};
constexpr Colour kRight{1.00, 0.45, 0.30};
constexpr Colour kBoth{0.90, 0.90, 0.80};
// Shared by the sweep curves and the marks of Side::kSwept, so that the two read as belonging
// together.
constexpr Colour kSwept{0.72, 0.50, 1.00};

// Pairs the library's function table with one cairo context and owns neither, so it must not
// outlive them. Colour, line width and font stay set in the context between calls: set the colour
// before drawing, and don't count on a line width left by an earlier call.
class Canvas {
  public:
    Canvas(const XLibrary& x, cairo_t* cr) : x(x), cr(cr) {}

    void colour(Colour c, double alpha = 1.0) { x.cairo_set_source_rgba(cr, c.r, c.g, c.b, alpha); }
    void fill(const Box& b) {
        x.cairo_rectangle(cr, b.x, b.y, b.width, b.height);
        // Filling, like stroking, also clears the path, so the next shape starts from an empty
        // one.
        x.cairo_fill(cr);
    }
    // The half-unit inset keeps the line inside the box and, at scale 1, on whole pixels: a box
    // from 10 to 20 is stroked along 10.5 and 19.5, which covers 10 to 11 and 19 to 20.
    void outline(const Box& b) {
        x.cairo_set_line_width(cr, 1.0);
        x.cairo_rectangle(cr, b.x + 0.5, b.y + 0.5, b.width - 1.0, b.height - 1.0);
        x.cairo_stroke(cr);
    }
    void line(double x0, double y0, double x1, double y1, double width) {
        x.cairo_set_line_width(cr, width);
        x.cairo_move_to(cr, x0, y0);
        x.cairo_line_to(cr, x1, y1);
        x.cairo_stroke(cr);
    }
    // Measures the advance, not the ink, so the result is where following text would start and
    // trailing spaces count. It leaves the font set to this size.
    double textWidth(const std::string& text, double size) {
        font(size);
        cairo_text_extents_t extents;
        x.cairo_text_extents(cr, text.c_str(), &extents);
        return extents.x_advance;
    }
    void text(const std::string& text, double px, double py, double size) {
        font(size);
        x.cairo_move_to(cr, px, py);
        x.cairo_show_text(cr, text.c_str());
    }
    // Shortened with an ellipsis to fit width.
    void fitted(std::string text, double px, double py, double size, double width) {
        // Bytes are dropped from the end until the text fits together with its ellipsis, then
        // spaces and commas that would stand before the ellipsis go too. One byte is kept however
        // small the width is, which also ends the loops when the width is negative.
        if (textWidth(text, size) > width) {
            while (text.size() > 1 && textWidth(text + kEllipsis, size) > width) text.pop_back();
            while (text.size() > 1 && (text.back() == ' ' || text.back() == ',')) text.pop_back();
            text += kEllipsis;
        }
        // The parameter hides the method of the same name, hence this->.
        this->text(text, px, py, size);
    }

    const XLibrary& x;
    cairo_t* const cr;

  private:
    void font(double size) {
        x.cairo_select_font_face(cr, "sans-serif", CAIRO_FONT_SLANT_NORMAL,
                                 CAIRO_FONT_WEIGHT_NORMAL);
        x.cairo_set_font_size(cr, size);
    }
};

// Trailing spaces would count in textWidth and could make fitted shorten a name that fits. The
// name must not be null.
std::string trimmedName(const char* name) {
    std::string text = name;
    while (!text.empty() && text.back() == ' ') text.pop_back();
    return text;
}

// Where a value sits along a control's travel: steps evenly, continuous values as they are.
double travelOf(const ParameterDescription& parameter, float value) {
    // Fewer than two steps would divide by zero below, so such a parameter uses its raw value.
    // With 5 steps, step 1 sits at 1 / 4 = 0.25 and step 4 at 1.0. A raw value is taken as the
    // fraction of the travel, so it has to lie in 0 to 1 for the pointer to stay on the arc.
    if (!parameter.isStepped() || parameter.stepCount < 2) return value;
    return double(parameter.stepOf(value)) / double(parameter.stepCount - 1);
}

void paintKnob(Canvas& c, const ControlPlace& place, const ParameterDescription& parameter,
               float value, double alpha, bool typing, const std::string& typed) {
    const Box& knob = place.knob;
    // The ring's stroke is 3 units wide and reaches 1.5 beyond the radius; the margin of 3 keeps
    // it within the width of the knob's box.
    const double radius = knob.width / 2.0 - 3.0;
    const double angle = kKnobStart + kKnobSweep * travelOf(parameter, value);
    c.colour(kPanel);
    // Showing text leaves a current point at its end, and cairo_arc draws a line from a current
    // point to its own start. Without a new path the disc would grow a wedge towards the last text
    // painted. The arcs further down need no such call, as the fill and the strokes clear the
    // path.
    c.x.cairo_new_path(c.cr);
    c.colour({0.08, 0.09, 0.10}, alpha);
    c.x.cairo_arc(c.cr, knob.centreX(), knob.centreY(), radius, 0.0, 2.0 * kPi);
    c.x.cairo_fill(c.cr);
    c.colour(kQuiet, alpha);
    c.x.cairo_set_line_width(c.cr, 3.0);
    c.x.cairo_arc(c.cr, knob.centreX(), knob.centreY(), radius, kKnobStart,
                  kKnobStart + kKnobSweep);
    c.x.cairo_stroke(c.cr);
    c.colour(kAccent, alpha);
    // Goes over the quiet ring from the same start, so that the accent covers the part already
    // travelled.
    c.x.cairo_arc(c.cr, knob.centreX(), knob.centreY(), radius, kKnobStart, angle);
    c.x.cairo_stroke(c.cr);
    c.colour(kText, alpha);
    c.line(knob.centreX(), knob.centreY(), knob.centreX() + radius * std::cos(angle),
           knob.centreY() + radius * std::sin(angle), 2.0);

    c.colour(kText, alpha);
    c.fitted(trimmedName(parameter.name), place.value.x, place.cell.y + 20.0, 12.0,
             place.value.width);
    // The entry box takes the place of the value and its label, so the return skips both. It is
    // painted at full opacity even on a dimmed control, to keep what is typed readable.
    if (typing) {
        c.colour({0.05, 0.05, 0.05});
        c.fill(place.value);
        c.colour(kAccent);
        c.outline(place.value);
        c.colour(kText);
        c.fitted(typed + "|", place.value.x + 3.0, place.value.y + 14.0, 12.0,
                 place.value.width - 4.0);
        return;
    }
    c.colour(kAccent, alpha);
    c.fitted(shownText(parameter, value), place.value.x, place.value.y + 14.0, 13.0,
             place.value.width);
    c.colour(kQuiet, alpha);
    c.fitted(labelText(parameter, value), place.value.x, place.value.y + 28.0, 9.0,
             place.value.width);
}

// A closed list: its box with the chosen entry and a mark that it opens.
void paintChoiceBox(Canvas& c, const Box& box, const std::string& text, double alpha) {
    c.colour({0.08, 0.09, 0.10}, alpha);
    c.fill(box);
    c.colour(kQuiet, alpha);
    c.outline(box);
    c.colour(kAccent, alpha);
    // Of the 24 units held back 6 are the left margin; the other 18 end the text 4 units before
    // the opening mark.
    c.fitted(text, box.x + 6.0, box.y + 17.0, 13.0, box.width - 24.0);
    c.colour(kQuiet, alpha);
    c.text("v", box.x + box.width - 14.0, box.y + 17.0, 11.0);
}

// An open list: a row per entry, the chosen one marked, the one under the pointer lit.
template <class PaintRow>
void paintList(Canvas& c, const Box& list, double rowHeight, int32_t rows, int32_t chosen,
               int32_t hovered, const PaintRow& paintRow) {
    // Painted opaque, because the list lies over controls that are already drawn.
    c.colour({0.05, 0.05, 0.06});
    c.fill(list);
    c.colour(kAccent);
    c.outline(list);
    // A chosen or hovered row of -1 matches no row, so neither tint appears. A row that is both
    // gets the two tints on top of each other.
    for (int32_t row = 0; row < rows; ++row) {
        // Rows are a unit narrower at each side to spare the outline, but stack from the list's
        // very top at full height, as rowAt divides them.
        const Box box{list.x + 1.0, list.y + rowHeight * row, list.width - 2.0, rowHeight};
        if (row == chosen) {
            c.colour(kAccent, 0.3);
            c.fill(box);
        }
        if (row == hovered) {
            c.colour(kText, 0.1);
            c.fill(box);
        }
        paintRow(row, box);
    }
}

void paintChoice(Canvas& c, const ControlPlace& place, const ParameterDescription& parameter,
                 float value, double alpha) {
    c.colour(kText, alpha);
    c.fitted(trimmedName(parameter.name), place.knob.x, place.cell.y + 18.0, 12.0,
             place.knob.width);
    paintChoiceBox(c, place.knob, shownText(parameter, value), alpha);
}

void paintChoiceList(Canvas& c, const ControlPlace& place, const ParameterDescription& parameter,
                     float value, int32_t hovered) {
    // The row count and the marked row both come from the parameter's steps, so this needs a
    // stepped parameter.
    const Box list = choiceListBox(place, parameter.stepCount);
    paintList(c, list, kChoiceRow, parameter.stepCount, parameter.stepOf(value), hovered,
              [&](int32_t step, const Box& row) {
                  c.colour(kText);
                  c.fitted(choiceText(parameter, step), row.x + 5.0, row.y + 13.0, 12.0,
                           row.width - 6.0);
              });
}

// The title, and the preset menu at the right with the description of the preset the values
// are between them.
void paintTitleRow(Canvas& c, const EditorScene& scene, int32_t shown) {
    const double baseline = 24.0;
    c.colour(kText);
    c.text(scene.effect.title, 12.0, baseline, 18.0);
    const double titleEnd = 12.0 + c.textWidth(scene.effect.title, 18.0);
    const Box& menu = scene.layout.presetMenu;
    const std::string label = "Preset";
    // The row is set out from the right: the label ends 8 units before the menu and the
    // description 16 before the label, so the description gets what the title leaves and is
    // shortened to that.
    const double labelX = menu.x - 8.0 - c.textWidth(label, 12.0);
    c.colour(kQuiet);
    c.text(label, labelX, baseline, 12.0);
    // kNoPreset is -1 and would index before the table, so it becomes a null pointer, which shows
    // kNoPresetText and no description.
    const PresetDescription* const preset =
        shown == kNoPreset ? nullptr : &scene.effect.presets.presets[shown];
    paintChoiceBox(c, menu, preset ? preset->name : kNoPresetText, 1.0);
    if (!preset) return;
    const double descriptionX = titleEnd + 24.0;
    c.colour(kQuiet);
    c.fitted(preset->description, descriptionX, baseline, 11.0, labelX - 16.0 - descriptionX);
}

void paintPresetList(Canvas& c, const EditorScene& scene, int32_t shown) {
    const PresetTable& presets = scene.effect.presets;
    const Box list = presetListBox(scene.layout, presets.count);
    paintList(c, list, kPresetRow, presets.count, shown, scene.overlay.hoveredRow,
              [&](int32_t row, const Box& box) {
                  const PresetDescription& preset = presets.presets[row];
                  const double baseline = box.y + 14.0;
                  // Inside the 680-unit list a row is 678 wide; the description starts 7 + 166 =
                  // 173 in and ends 6 before the edge, which leaves it 499 units.
                  const double descriptionX = box.x + 7.0 + kPresetNameColumn;
                  c.colour(kText);
                  c.fitted(preset.name, box.x + 7.0, baseline, 12.0, kPresetNameColumn - 8.0);
                  c.colour(kQuiet);
                  c.fitted(preset.description, descriptionX, baseline, 11.0,
                           box.x + box.width - 6.0 - descriptionX);
              });
}

// kBoth leaves the switch for the return below, which also covers a value that is none of the
// enumerators.
Colour sideColour(Side side) {
    switch (side) {
        case Side::kLeft:
            return kLeft;
        case Side::kRight:
            return kRight;
        case Side::kSwept:
            return kSwept;
        case Side::kBoth:
            break;
    }
    return kBoth;
}

// Draws one lane per output, stacked over a common time axis, each with its level scale, pan
// sweeps and echo marks. picture.seconds must be above zero, since xOf divides by it; the window's
// idle() fills the picture before it paints.
void paintEchoes(Canvas& c, const Box& view, const EchoPicture& picture) {
    c.colour({0.07, 0.08, 0.09});
    c.fill(view);
    c.colour(kText);
    c.text("Echoes of a click", view.x + 8.0, view.y + 16.0, 12.0);
    // At least one lane, so that an empty picture still shows its frame and the lane height never
    // divides by zero.
    const int lanes = std::max(picture.channels, 1);
    const double left = view.x + 56.0;
    const double width = view.width - 68.0;
    const double top = view.y + 24.0;
    // The 44 units taken off are 24 for the heading above the lanes and 20 for the time axis below
    // them.
    const double laneHeight = (view.height - 44.0) / lanes;
    const auto xOf = [&](double seconds) { return left + width * seconds / picture.seconds; };
    for (int lane = 0; lane < lanes; ++lane) {
        const double y0 = top + laneHeight * lane;
        const double bottom = y0 + laneHeight - 6.0;
        const double height = laneHeight - 10.0;
        // 0 dB is the lane's top and kFloorDb its bottom: -20 dB gives (-20 + 40) / 40 = 0.5, half
        // way up. The clamp holds louder and quieter levels at the edges.
        const auto yOf = [&](double db) {
            return bottom - height * std::clamp((db - kFloorDb) / -kFloorDb, 0.0, 1.0);
        };
        c.colour(kPanel);
        c.fill({left, bottom - height, width, height});
        c.colour(kQuiet);
        // The output's name at the bottom left, clear of the level scale.
        const char* const output = lanes == 1 ? "Out" : lane == 0 ? "L" : "R";
        c.text(output, view.x + 8.0, bottom - 2.0, 12.0);
        for (const double db : {0.0, -20.0}) {
            c.colour(kQuiet, 0.4);
            c.line(left, yOf(db), left + width, yOf(db), 0.5);
            c.text(std::to_string(int(db)) + " dB", left - 34.0, yOf(db) + 4.0, 9.0);
        }
        // The sweep of each auto-panned line: its gain on this output, from none to double.
        for (const std::vector<float>& sweep : picture.sweeps) {
            // A line without a sweep has an empty vector here, and with a single output there is
            // no pan to show.
            if (sweep.empty() || lanes < 2) continue;
            c.colour(kSwept, 0.5);
            c.x.cairo_set_line_width(c.cr, 1.0);
            for (std::size_t i = 0; i < sweep.size(); ++i) {
                // The sweep holds the right output's gain and the left gets the rest of 2: a value
                // of 1.5 is drawn at 0.75 of the height in the right lane and, as 0.5, at 0.25 in
                // the left.
                const double m = lane == 0 ? 2.0 - sweep[i] : sweep[i];
                const double px = xOf(double(i) * picture.sweepSeconds);
                const double py = bottom - height * std::clamp(m / 2.0, 0.0, 1.0);
                if (i == 0)
                    c.x.cairo_move_to(c.cr, px, py);
                else
                    c.x.cairo_line_to(c.cr, px, py);
            }
            c.x.cairo_stroke(c.cr);
        }
        for (const EchoMark& mark : picture.marks) {
            // Marks of all outputs share one list, so each lane picks its own. One later than the
            // time shown would land to the right of the lane.
            if (mark.channel != lane || mark.seconds > picture.seconds) continue;
            const Colour base = sideColour(mark.side);
            // A shade of 0 keeps a quarter of the colour and 1 keeps all of it, so the darkest
            // mark still shows against the panel.
            const double keep = 0.25 + 0.75 * mark.shade;
            c.colour({base.r * keep, base.g * keep, base.b * keep});
            // Snapped to the middle of a unit, so that at scale 1 the square's sides fall on whole
            // pixels: 100.7 becomes 100.5 and the square spans 98 to 103.
            const double px = std::floor(xOf(mark.seconds)) + 0.5;
            c.line(px, bottom, px, yOf(mark.levelDb), 2.0);
            c.fill({px - 2.5, yOf(mark.levelDb) - 2.5, 5.0, 5.0});
        }
    }
    c.colour(kQuiet);
    const double axis = top + laneHeight * lanes + 12.0;
    // A tick every half second and a label at the whole ones: 2 seconds give ticks 0 to 4,
    // labelled 0, 1 and 2 s. A last part shorter than half a second gets none.
    for (int tick = 0; tick <= int(picture.seconds * 2.0); ++tick) {
        const double seconds = tick / 2.0;
        c.line(xOf(seconds), axis - 10.0, xOf(seconds), axis - 6.0, 1.0);
        if (tick % 2 == 0)
            c.text(std::to_string(tick / 2) + " s", xOf(seconds) - 6.0, axis + 4.0, 9.0);
    }
}

}  // namespace

// Starts at the closed box's own top and so covers it, unless the list would pass the window's
// bottom margin: 10 steps are 170 units high, so the top is at most 580 - 4 - 170 = 406. The outer
// max wins for a list taller than the window, which keeps its first rows in view.
Box choiceListBox(const ControlPlace& place, int32_t steps) {
    const double height = kChoiceRow * steps;
    const double top = std::max(4.0, std::min(place.knob.y, kBaseHeight - 4.0 - height));
    return {place.knob.x, top, place.knob.width, height};
}

// Aligned to the menu's right edge and starting below its box; the limits at top and bottom are
// those of choiceListBox.
Box presetListBox(const EditorLayout& layout, int32_t presets) {
    const Box& menu = layout.presetMenu;
    const double height = kPresetRow * presets;
    const double top = std::max(4.0, std::min(menu.y + menu.height, kBaseHeight - 4.0 - height));
    return {menu.x + menu.width - kPresetListWidth, top, kPresetListWidth, height};
}

// contains leaves out the bottom edge, so the quotient should stay below rows; the min guards
// against rounding just above that edge. With rows of 17 units, a point 40 down is in row
// int(2.35) = 2. A list of no rows has no height, contains no point and gives -1.
int32_t rowAt(const Box& list, double rowHeight, int32_t rows, double x, double y) {
    if (!list.contains(x, y)) return -1;
    return std::min(int32_t((y - list.y) / rowHeight), rows - 1);
}

void paintEditor(const XLibrary& x, cairo_t* cr, const EditorScene& scene) {
    Canvas c(x, cr);
    c.colour(kBackground);
    c.fill({0.0, 0.0, kBaseWidth, kBaseHeight});
    // Found once and used for both the closed menu and the open list, so that the two agree on the
    // marked preset.
    const int32_t shown = presetOf(scene.effect, scene.values);
    paintTitleRow(c, scene, shown);
    for (std::size_t s = 0; s < scene.layout.sections.size(); ++s) {
        const Box& box = scene.layout.sections[s];
        c.colour(kPanel);
        c.fill(box);
        c.colour(kQuiet);
        // The layout keeps the sections in the effect's order, so one index serves both.
        c.text(scene.effect.sections[s].title, box.x + 8.0, box.y + 16.0, 12.0);
    }
    for (const ControlPlace& place : scene.layout.controls) {
        const ParameterDescription& parameter = scene.effect.parameters[place.index];
        const float value = scene.values[place.index];
        const double alpha =
            isDimmed(scene.effect.parameters, place.index, scene.values) ? kDimmed : 1.0;
        if (parameter.kind == ParameterKind::kChoice)
            paintChoice(c, place, parameter, value, alpha);
        else
            paintKnob(c, place, parameter, value, alpha, scene.overlay.textEntry == place.index,
                      scene.overlay.typed);
    }
    // The echo view comes before the lists, as an open list can reach down over it.
    paintEchoes(c, scene.layout.echoView, scene.echoes);
    if (const int32_t open = scene.overlay.choiceList; open >= 0)
        paintChoiceList(c, placeOf(scene.layout, open), scene.effect.parameters[open],
                        scene.values[open], scene.overlay.hoveredRow);
    if (scene.overlay.presetList) paintPresetList(c, scene, shown);
}

}  // namespace ondrel::editor
