// The picture of a render's echoes, read back with cairo: its size, and that the echo marks sit
// at the times the delay lines give (120 bpm: 3/4 of a beat is 375 ms, 5/4 is 625 ms). And the
// analysis under it: with the filters in the loop each repeat is darker than the one before.
#include <cairo.h>
#include <gtest/gtest.h>
#include <sndfile.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "EchoAnalysis.h"
#include "EchoPlot.h"
#include "RenderCommand.h"
#include "SoundFiles.h"

namespace {

using namespace ondrel::testing;
using ondrel::render::EchoPlotLayout;
using ondrel::render::PlottedRender;
using ondrel::render::readRecording;
using ondrel::render::TimePanel;

constexpr int kFloatWav = SF_FORMAT_WAV | SF_FORMAT_FLOAT;

// A click through the plug-in, three seconds of tail: its file in folder.
std::string renderClick(const TemporaryFolder& folder, const std::string& name,
                        std::vector<std::string> settings) {
    writeSound(folder / "click.wav", impulse(1, 44100, 4410), kFloatWav);
    settings.insert(settings.end(), {"--tail", "3", folder / "click.wav", folder / name});
    const CommandResult result = runRender(settings, folder.path());
    EXPECT_EQ(result.exitStatus, 0) << result.err;
    return folder / name;
}

using Picture = std::unique_ptr<cairo_surface_t, decltype(&cairo_surface_destroy)>;

Picture readPicture(const std::string& path) {
    Picture picture(cairo_image_surface_create_from_png(path.c_str()), cairo_surface_destroy);
    EXPECT_EQ(cairo_surface_status(picture.get()), CAIRO_STATUS_SUCCESS) << path;
    cairo_surface_flush(picture.get());
    return picture;
}

// The times of the marks in a panel's mark band: the middle of each run of mark-coloured
// pixels.
std::vector<double> markTimes(cairo_surface_t* picture, const TimePanel& panel) {
    const unsigned char* data = cairo_image_surface_get_data(picture);
    const int stride = cairo_image_surface_get_stride(picture);
    const auto* row = reinterpret_cast<const uint32_t*>(data + stride * panel.markRow());
    std::vector<double> times;
    int runStart = -1;
    for (int x = int(panel.left) - 2; x <= int(panel.left + panel.width) + 2; ++x) {
        const bool mark = (row[x] & 0xffffff) == ondrel::render::kEchoMarkRgb;
        if (mark && runStart < 0) runStart = x;
        if (!mark && runStart >= 0) {
            times.push_back(panel.timeOf((runStart + x) / 2.0));
            runStart = -1;
        }
    }
    return times;
}

// Whether time is a whole multiple of one of the lines' lengths, to within a pixel.
bool onALine(double time, const std::vector<double>& lines, const TimePanel& panel) {
    const double pixel = panel.seconds / panel.width;
    for (double line : lines) {
        if (std::fabs(time - line * std::round(time / line)) <= pixel) return true;
    }
    return false;
}

struct PlotCase {
    const char* name;
    std::vector<std::string> settings;
    std::vector<double> lines;       // lengths in seconds
    std::vector<double> firstMarks;  // of every channel
};

void PrintTo(const PlotCase& plotCase, std::ostream* out) { *out << plotCase.name; }

const PlotCase kCases[] = {
    {"OndrelDefault", {"--plugin", "ondrel"}, {0.375, 0.625}, {0.375, 0.625, 0.750}},
    {"LiteDefault", {"--plugin", "lite"}, {0.375}, {0.0, 0.375, 0.750, 1.125}},
    {"LiteAnalog",
     {"--plugin", "lite", "--set", "Filter=0.7", "--set", "High Cutoff=0.5", "--set",
      "Low Cutoff=0.2", "--set", "Feedback=0.6"},
     {0.375},
     {0.0, 0.375, 0.750}},
};

void expectMarks(cairo_surface_t* picture, const std::vector<TimePanel>& panels,
                 const PlotCase& plotCase) {
    for (std::size_t c = 0; c < panels.size(); ++c) {
        SCOPED_TRACE("channel " + std::to_string(c));
        const std::vector<double> times = markTimes(picture, panels[c]);
        ASSERT_GE(times.size(), plotCase.firstMarks.size());
        const double pixel = panels[c].seconds / panels[c].width;
        for (std::size_t i = 0; i < plotCase.firstMarks.size(); ++i) {
            EXPECT_NEAR(times[i], plotCase.firstMarks[i], pixel) << "mark " << i;
        }
        for (double time : times) EXPECT_TRUE(onALine(time, plotCase.lines, panels[c])) << time;
    }
}

class EchoPicture : public ::testing::TestWithParam<PlotCase> {};

// ondrel-render --plot: one render, one row.
TEST_P(EchoPicture, RenderPlotMarksEachEchoAtItsTime) {
    TemporaryFolder folder;
    std::vector<std::string> settings = GetParam().settings;
    settings.insert(settings.end(), {"--plot", folder / "echoes.png"});
    const std::string output = renderClick(folder, "out.wav", settings);

    const Picture picture = readPicture(folder / "echoes.png");
    const EchoPlotLayout layout =
        ondrel::render::echoPlotLayout({PlottedRender{"", readRecording(output)}});
    ASSERT_EQ(layout.panels.size(), 1u);
    EXPECT_EQ(cairo_image_surface_get_width(picture.get()), layout.width);
    EXPECT_EQ(cairo_image_surface_get_height(picture.get()), layout.height);
    EXPECT_GE(layout.width, 1000);
    expectMarks(picture.get(), layout.panels[0], GetParam());
}

INSTANTIATE_TEST_SUITE_P(Render, EchoPicture, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The demo's picture: every render a row of its own, in the order given.
TEST(DemoPicture, EachRenderGetsItsRowWithItsMarks) {
    TemporaryFolder folder;
    std::vector<std::string> arguments = {folder / "echoes.png"};
    std::vector<PlottedRender> renders;
    for (const PlotCase& plotCase : kCases) {
        const std::string file =
            renderClick(folder, std::string(plotCase.name) + ".wav", plotCase.settings);
        arguments.insert(arguments.end(), {file, plotCase.name});
        renders.push_back({plotCase.name, readRecording(file)});
    }
    const CommandResult result = runCommand(ONDREL_DEMO_PLOT, arguments, folder.path());
    ASSERT_EQ(result.exitStatus, 0) << result.err;

    const Picture picture = readPicture(folder / "echoes.png");
    const EchoPlotLayout layout = ondrel::render::echoPlotLayout(renders);
    EXPECT_EQ(cairo_image_surface_get_width(picture.get()), layout.width);
    EXPECT_EQ(cairo_image_surface_get_height(picture.get()), layout.height);
    ASSERT_EQ(layout.panels.size(), std::size(kCases));
    EXPECT_EQ(layout.panels[0].size(), 2u);  // Ondrel: left and right
    EXPECT_EQ(layout.panels[1].size(), 1u);
    for (std::size_t r = 0; r < layout.panels.size(); ++r) {
        SCOPED_TRACE(kCases[r].name);
        expectMarks(picture.get(), layout.panels[r], kCases[r]);
    }
}

// How much quieter the highs (8 kHz) are than the middle (1 kHz), in dB.
double trebleLoss(const ondrel::render::RepeatSpectrum& spectrum) {
    auto at = [&](double hz) {
        return spectrum.levelDb[std::size_t(std::lround(hz / spectrum.binHz))];
    };
    return at(1000.0) - at(8000.0);
}

TEST(RepeatSpectra, AnalogRepeatsGrowDarkerOneAfterAnotherDigitalOnesKeepTheirColour) {
    TemporaryFolder folder;
    const auto analog = ondrel::render::repeatSpectra(
        readRecording(renderClick(folder, "analog.wav", kCases[2].settings)), 4);
    ASSERT_EQ(analog.size(), 3u);  // the 4th is below -40 dB
    for (std::size_t i = 0; i < analog.size(); ++i) {
        EXPECT_NEAR(analog[i].echo.seconds, 0.375 * double(i + 1), 0.005);
        if (i > 0) {
            EXPECT_GT(trebleLoss(analog[i]), trebleLoss(analog[i - 1]) + 3.0) << i;
        }
    }

    const auto digital = ondrel::render::repeatSpectra(
        readRecording(renderClick(folder, "digital.wav", kCases[1].settings)), 4);
    ASSERT_EQ(digital.size(), 4u);
    for (const auto& spectrum : digital) EXPECT_NEAR(trebleLoss(spectrum), 0.0, 0.5);
}

}  // namespace
