/*
 * Turns renders of a click into one PNG, a row for each render with the time panels on the left
 * and one spectrum panel on the right. echoPlotLayout fixes the picture's size and the time
 * panels' places without drawing; drawEchoPlot then paints from that layout. The panel functions
 * measure the sound themselves as they draw. They share one cairo context, whose colour, line
 * width and path carry over from call to call, so colours are set before use and later painting
 * covers earlier.
 */
#include "EchoPlot.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>

#include "EchoAnalysis.h"
#include "RenderErrors.h"

namespace ondrel::render {
namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr int kWidth = 1400;
constexpr double kMargin = 16.0;
constexpr double kTitleHeight = 34.0;
constexpr double kRowHeight = 300.0;  // the panels of one render
constexpr double kAxisLabelHeight = 22.0;
constexpr double kRowGap = 18.0;
constexpr double kCaptionHeight = 22.0;  // the line under the last row
constexpr double kPanelGap = 30.0;       // between two channels' panels: room for the time labels
constexpr double kTimeLeft = 76.0;
constexpr double kTimeRight = 940.0;
constexpr double kSpectrumLeft = 1010.0;
constexpr double kSpectrumRight = kWidth - kMargin;
constexpr double kMarkBand = 10.0;

constexpr double kLowestDb = -60.0;
constexpr double kLowestHz = 20.0;
constexpr double kHighestHz = 20000.0;
constexpr double kSpectrumSpanDb = 60.0;
// Four: the default program's 5th repeat of its shorter line falls on the 3rd of its longer one.
constexpr std::size_t kMostRepeats = 4;
// Echo times are written beside their marks unless the previous label is this close.
constexpr double kLabelSpacing = 34.0;

struct Colour {
    double r, g, b;
};

constexpr Colour rgb(uint32_t value) {
    return {double((value >> 16) & 0xff) / 255.0, double((value >> 8) & 0xff) / 255.0,
            double(value & 0xff) / 255.0};
}

const Colour kBackground = rgb(0xffffff);
const Colour kPanel = rgb(0xf6f7f9);
const Colour kGrid = rgb(0xdde1e6);
const Colour kText = rgb(0x222222);
const Colour kFaintText = rgb(0x666666);
const Colour kMark = rgb(kEchoMarkRgb);
const Colour kChannelFill[] = {rgb(0xa9c6e8), rgb(0xa8dcc8)};
const Colour kChannelLine[] = {rgb(0x2e6db4), rgb(0x23916a)};

using Surface = std::unique_ptr<cairo_surface_t, decltype(&cairo_surface_destroy)>;
using Context = std::unique_ptr<cairo_t, decltype(&cairo_destroy)>;

void setColour(cairo_t* cr, const Colour& colour) {
    cairo_set_source_rgb(cr, colour.r, colour.g, colour.b);
}

// x is the left end of the baseline, or its right end with alignRight, when the text's advance is
// subtracted. The font has to be set before measuring, as the extents depend on it.
void text(cairo_t* cr, double x, double y, const std::string& words, double size,
          const Colour& colour, bool bold = false, bool alignRight = false) {
    cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL,
                           bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, size);
    cairo_text_extents_t extents;
    cairo_text_extents(cr, words.c_str(), &extents);
    setColour(cr, colour);
    cairo_move_to(cr, alignRight ? x - extents.x_advance : x, y);
    cairo_show_text(cr, words.c_str());
}

// pattern takes at most one double. One without a conversion, such as "0 dB", is printed as it is,
// since printf ignores surplus arguments; a result over 63 characters is cut.
std::string format(const char* pattern, double value) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, pattern, value);
    return buffer;
}

std::string channelName(int channel, int channels) {
    if (channels == 1) return "mono";
    if (channels == 2) return channel == 0 ? "left" : "right";
    return "channel " + std::to_string(channel + 1);
}

std::string ordinal(std::size_t n) {
    static const char* const names[] = {"1st", "2nd", "3rd"};
    return n <= 3 ? names[n - 1] : std::to_string(n) + "th";
}

void line(cairo_t* cr, double x0, double y0, double x1, double y1) {
    cairo_move_to(cr, x0, y0);
    cairo_line_to(cr, x1, y1);
    cairo_stroke(cr);
}

// Half-second steps, coarser for long renders.
double timeStep(double seconds) {
    // Doubles until at most 12 steps fit: 5 s make 10 steps and stay at 0.5, while 20 s go from 40
    // steps through 20 to 10 steps of 2 s.
    double step = 0.5;
    while (seconds / step > 12.0) step *= 2.0;
    return step;
}

void drawTimePanel(cairo_t* cr, const TimePanel& panel, const Recording& sound, int channel) {
    const double plotTop = panel.top + kMarkBand + 4.0;
    const double bottom = panel.top + panel.height;
    // -60 dB lies at the bottom and 0 dB at plotTop; -15 dB is 45 / 60, so three quarters of the
    // way up. Quieter levels are held at the bottom.
    auto yOf = [&](double db) {
        return bottom - (std::max(db, kLowestDb) - kLowestDb) / -kLowestDb * (bottom - plotTop);
    };
    setColour(cr, kPanel);
    cairo_rectangle(cr, panel.left, panel.top, panel.width, panel.height);
    cairo_fill(cr);

    cairo_set_line_width(cr, 1.0);
    for (double db = 0.0; db >= kLowestDb; db -= 20.0) {
        setColour(cr, kGrid);
        line(cr, panel.left, yOf(db), panel.left + panel.width, yOf(db));
        text(cr, panel.left - 6.0, yOf(db) + 4.0, format(db == 0.0 ? "0 dB" : "%.0f", db), 10.0,
             kFaintText, false, true);
    }
    const double step = timeStep(panel.seconds);
    for (double t = 0.0; t <= panel.seconds + 1e-9; t += step) {
        setColour(cr, kGrid);
        line(cr, panel.xOf(t), plotTop, panel.xOf(t), bottom);
        text(cr, panel.xOf(t) - 8.0, bottom + 14.0, format("%g s", t), 10.0, kFaintText);
    }

    // The level, as the peak within each pixel column.
    const int columns = int(panel.width);
    const std::vector<double> levels = peakLevels(sound, channel, columns);
    // There are two colour pairs, so channels after the second share the second's.
    const int style = std::min(channel, 1);
    // The path starts and ends at the bottom edge, so filling it colours the area under the curve;
    // each level sits in the middle of its pixel column. The fill keeps the path for the stroke
    // that outlines it.
    cairo_move_to(cr, panel.left, bottom);
    for (int x = 0; x < columns; ++x) cairo_line_to(cr, panel.left + x + 0.5, yOf(levels[x]));
    cairo_line_to(cr, panel.left + panel.width, bottom);
    cairo_close_path(cr);
    setColour(cr, kChannelFill[style]);
    cairo_fill_preserve(cr);
    setColour(cr, kChannelLine[style]);
    cairo_set_line_width(cr, 1.0);
    cairo_stroke(cr);

    double lastLabel = -1e9;
    for (const Echo& echo : findEchoes(sound, channel)) {
        const double x = panel.xOf(echo.seconds);
        // Without smoothing, the mark's pixels have exactly kEchoMarkRgb. It is three pixels wide
        // around the echo's column: x = 100.7 covers 99 to 101. Smoothing comes back for the
        // circle on the curve.
        cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
        setColour(cr, kMark);
        cairo_rectangle(cr, std::floor(x) - 1.0, panel.top, 3.0, kMarkBand);
        cairo_fill(cr);
        cairo_set_antialias(cr, CAIRO_ANTIALIAS_DEFAULT);
        cairo_arc(cr, x, yOf(echo.levelDb), 3.0, 0.0, 2.0 * kPi);
        cairo_fill(cr);
        // The distance counts from the last label written, not the last mark: after one at 100, an
        // echo at 120 gets only its mark, one at 134 a label again.
        if (x - lastLabel >= kLabelSpacing) {
            text(cr, x + 4.0, panel.top + kMarkBand + 12.0, format("%.0f", 1000.0 * echo.seconds),
                 9.0, kMark);
            lastLabel = x;
        }
    }
    text(cr, panel.left + panel.width - 6.0, bottom - 8.0,
         channelName(channel, sound.channels) + ", echo times in ms", 11.0, kText, true, true);
}

// From light to dark as the repeats go on.
Colour repeatColour(std::size_t repeat, std::size_t repeats) {
    // repeat counts from 1. Four repeats get 0, 1/3, 2/3 and 1; a lone one gets the light colour,
    // without dividing by zero.
    const double darkness = repeats > 1 ? double(repeat - 1) / double(repeats - 1) : 0.0;
    const Colour light = rgb(0xf7b267);
    const Colour dark = rgb(0x5a1e02);
    return {light.r + (dark.r - light.r) * darkness, light.g + (dark.g - light.g) * darkness,
            light.b + (dark.b - light.b) * darkness};
}

void drawSpectrumPanel(cairo_t* cr, double top, double height, const Recording& sound) {
    const double left = kSpectrumLeft;
    const double width = kSpectrumRight - kSpectrumLeft;
    const double bottom = top + height;
    const std::vector<RepeatSpectrum> spectra = repeatSpectra(sound, kMostRepeats);
    double loudest = kLowestDb;
    for (const auto& spectrum : spectra) {
        for (std::size_t k = 1; k < spectrum.levelDb.size(); ++k) {
            if (double(k) * spectrum.binHz <= kHighestHz) {
                loudest = std::max(loudest, spectrum.levelDb[k]);
            }
        }
    }
    // Rounds up to a multiple of 10: -14 dB gives an axis from -10 down to -70. From -3 the ceil
    // gives negative zero, which adding 0.0 makes plain zero. With no spectra loudest stays at
    // -60, so the axis still has finite ends.
    const double highDb = 10.0 * std::ceil(loudest / 10.0) + 0.0;  // never "-0 dB"
    // Equal ratios take equal widths: 20 Hz to 20 kHz is three decades, so 200 Hz lies one third
    // across.
    auto xOf = [&](double hz) {
        return left + width * std::log(hz / kLowestHz) / std::log(kHighestHz / kLowestHz);
    };
    auto yOf = [&](double db) {
        return bottom -
               (std::clamp(db, highDb - kSpectrumSpanDb, highDb) - (highDb - kSpectrumSpanDb)) /
                   kSpectrumSpanDb * height;
    };

    setColour(cr, kPanel);
    cairo_rectangle(cr, left, top, width, height);
    cairo_fill(cr);
    cairo_set_line_width(cr, 1.0);
    for (double db = highDb; db >= highDb - kSpectrumSpanDb; db -= 20.0) {
        setColour(cr, kGrid);
        line(cr, left, yOf(db), left + width, yOf(db));
        text(cr, left - 6.0, yOf(db) + 4.0, format("%.0f dB", db), 10.0, kFaintText, false, true);
    }
    for (double hz : {100.0, 1000.0, 10000.0}) {
        setColour(cr, kGrid);
        line(cr, xOf(hz), top, xOf(hz), bottom);
        text(cr, xOf(hz) - 12.0, bottom + 14.0,
             hz < 1000.0 ? "100 Hz" : format("%g kHz", hz / 1000), 10.0, kFaintText);
    }

    cairo_set_line_width(cr, 2.0);
    for (std::size_t i = 0; i < spectra.size(); ++i) {
        const RepeatSpectrum& spectrum = spectra[i];
        bool started = false;
        for (std::size_t k = 1; k < spectrum.levelDb.size(); ++k) {
            const double hz = double(k) * spectrum.binHz;
            if (hz < kLowestHz || hz > kHighestHz) continue;
            if (started) {
                cairo_line_to(cr, xOf(hz), yOf(spectrum.levelDb[k]));
            } else {
                cairo_move_to(cr, xOf(hz), yOf(spectrum.levelDb[k]));
                started = true;
            }
        }
        const Colour colour = repeatColour(i + 1, spectra.size());
        setColour(cr, colour);
        cairo_stroke(cr);
        // Legend rows are 14 apart, from top + 16. The sample line uses the curve's colour and
        // width, so it has to be drawn before text changes the colour.
        const double legendY = top + 16.0 + 14.0 * double(i);
        line(cr, left + 10.0, legendY - 4.0, left + 28.0, legendY - 4.0);
        text(cr, left + 34.0, legendY,
             ordinal(i + 1) + " repeat, " + format("%.0f ms", 1000.0 * spectrum.echo.seconds), 10.0,
             kText);
    }
    text(cr, left + width - 6.0, top + 16.0, "spectra, sum of channels", 11.0, kText, true, true);
    // The -40 is written out here and equals kEchoFloorDb, so the two have to change together.
    if (spectra.empty()) text(cr, left + 10.0, top + 16.0, "no echo above -40 dB", 10.0, kText);
}

}  // namespace

EchoPlotLayout echoPlotLayout(const std::vector<PlottedRender>& renders) {
    EchoPlotLayout layout;
    layout.width = kWidth;
    double top = kMargin;
    for (const PlottedRender& render : renders) {
        top += kTitleHeight;
        const int channels = std::max(render.sound.channels, 1);
        // The gaps come out of the row's fixed height: two channels get (300 - 30) / 2 = 135 each,
        // at 0 and 165 below the row's top. channels is at least 1, which keeps the division valid
        // and gives drawEchoPlot a front panel.
        const double height = (kRowHeight - kPanelGap * (channels - 1)) / channels;
        std::vector<TimePanel> panels;
        for (int c = 0; c < channels; ++c) {
            // A length of at least 1 ms keeps xOf from dividing by zero for an empty sound.
            panels.push_back({kTimeLeft, top + c * (height + kPanelGap), kTimeRight - kTimeLeft,
                              height, std::max(render.sound.seconds(), 1e-3)});
        }
        layout.panels.push_back(panels);
        top += kRowHeight + kAxisLabelHeight + kRowGap;
    }
    // Each row ends in a gap, and the last one is taken off again: one render gives 390 + 22 + 16
    // - 18 = 410.
    layout.height = int(std::ceil(top + kCaptionHeight + kMargin - kRowGap));
    return layout;
}

void drawEchoPlot(const std::vector<PlottedRender>& renders, const std::string& pngPath) {
    const EchoPlotLayout layout = echoPlotLayout(renders);
    Surface surface(cairo_image_surface_create(CAIRO_FORMAT_RGB24, layout.width, layout.height),
                    cairo_surface_destroy);
    Context context(cairo_create(surface.get()), cairo_destroy);
    cairo_t* cr = context.get();
    setColour(cr, kBackground);
    cairo_paint(cr);

    for (std::size_t r = 0; r < renders.size(); ++r) {
        const std::vector<TimePanel>& panels = layout.panels[r];
        const double rowTop = panels.front().top;
        text(cr, kMargin, rowTop - 12.0, renders[r].title, 15.0, kText, true);
        for (std::size_t c = 0; c < panels.size(); ++c) {
            drawTimePanel(cr, panels[c], renders[r].sound, int(c));
        }
        drawSpectrumPanel(cr, rowTop, kRowHeight, renders[r].sound);
    }
    text(cr, kMargin, layout.height - kMargin,
         "Marks: echoes louder than " + format("%.0f", kEchoFloorDb) +
             " dBFS only. Spectra: 0 dB is the level of the click itself, a unit impulse.",
         11.0, kFaintText);
    // A surface that could not be created is in an error state, not null, so that failure is
    // reported here too. The unique_ptrs release the surface and the context on the throw as well.
    if (cairo_surface_write_to_png(surface.get(), pngPath.c_str()) != CAIRO_STATUS_SUCCESS) {
        throw FileError("cannot write the picture " + pngPath);
    }
}

}  // namespace ondrel::render
