// The picture of renders of a click: for each render one row, with the echoes per output
// channel as level in dB over time, and the spectra of the first repeats beside them, each
// repeat drawn darker than the one before. Drawn with cairo, written as PNG.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Recording.h"

namespace ondrel::render {

struct PlottedRender {
    std::string title;
    Recording sound;
};

// The colour of the echo marks, drawn without smoothing in a band at the top of each time
// panel: whoever reads the picture back finds them there at exactly this colour.
constexpr uint32_t kEchoMarkRgb = 0xC81E1E;

// Where one channel's level over time is drawn.
struct TimePanel {
    double left, top, width, height;
    double seconds;  // at the right edge; the left edge is 0 s

    double xOf(double time) const { return left + width * time / seconds; }
    double timeOf(double x) const { return (x - left) * seconds / width; }
    int markRow() const { return int(top) + 4; }
};

struct EchoPlotLayout {
    int width = 0;
    int height = 0;
    std::vector<std::vector<TimePanel>> panels;  // per render, per channel
};

EchoPlotLayout echoPlotLayout(const std::vector<PlottedRender>& renders);

// Throws FileError when the picture cannot be written.
void drawEchoPlot(const std::vector<PlottedRender>& renders, const std::string& pngPath);

}  // namespace ondrel::render
