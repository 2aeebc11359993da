// ondrel-demo-plot PICTURE.png (RENDER.wav TITLE)...: the demo's picture, one row per render.
#include <cstdio>
#include <exception>
#include <vector>

#include "EchoPlot.h"

// Reads each render with its title, then draws them all into one picture; an exception while
// reading skips the drawing.
int main(int argc, char** argv) {
    // The program name, the picture and whole pairs make argc even and at least 4.
    if (argc < 4 || argc % 2 != 0) {
        std::fputs("usage: ondrel-demo-plot PICTURE.png (RENDER.wav TITLE)...\n", stderr);
        return 2;
    }
    try {
        std::vector<ondrel::render::PlottedRender> renders;
        for (int i = 2; i < argc; i += 2) {
            renders.push_back({argv[i + 1], ondrel::render::readRecording(argv[i])});
        }
        ondrel::render::drawEchoPlot(renders, argv[1]);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "ondrel-demo-plot: %s\n", error.what());
        return 1;
    }
    return 0;
}
