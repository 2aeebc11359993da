#include "EchoPicture.h"

#include <cmath>
#include <cstdlib>

#include "EchoAnalysis.h"

namespace ondrel::editor {
namespace {

// A repeat of a line lies this close to a whole multiple of its length (the filters in the
// loop delay its peak a little each time round), as the render analysis allows.
constexpr double kRepeatToleranceMs = 5.0;
// Two channels within this much of each other carry an echo on both sides.
constexpr double kBothSidesDb = 3.0;

struct Repeat {
    int line = -1;
    int count = 0;
};

Repeat repeatAt(const ClickRender& render, long frame) {
    const long tolerance = long(kRepeatToleranceMs * render.sampleRate / 1000.0);
    Repeat best;
    long nearest = tolerance + 1;
    for (std::size_t line = 0; line < render.delays.size(); ++line) {
        const long length = render.delays[line];
        const long count = (frame + length / 2) / length;
        const long distance = std::labs(frame - count * length);
        if (count >= 1 && distance < nearest) {
            nearest = distance;
            best = {int(line), int(count)};
        }
    }
    return best;
}

Side sideOf(const ClickRender& render, const render::Recording& sound, int channel, long frame,
            const Repeat& repeat) {
    if (repeat.line >= 0 && !render.sweeps[std::size_t(repeat.line)].empty()) return Side::kSwept;
    if (sound.channels < 2) return Side::kBoth;
    const double here = render::decibels(std::fabs(sound.at(frame, channel)));
    const double there = render::decibels(std::fabs(sound.at(frame, 1 - channel)));
    if (there > here - kBothSidesDb) return Side::kBoth;
    return channel == 0 ? Side::kLeft : Side::kRight;
}

}  // namespace

EchoPicture echoPicture(const EditorEffect& effect, const float* values) {
    const ClickRender render = effect.renderClick(values, kEchoRate, kEchoSeconds);
    EchoPicture picture;
    picture.channels = render.channels;
    picture.sweeps = render.sweeps;
    picture.sweepSeconds = double(render.sweepStride) / render.sampleRate;
    render::Recording sound;
    sound.channels = render.channels;
    sound.sampleRate = render.sampleRate;
    sound.samples = render.samples;
    const long clickFrames = long(render::kEchoSpacingMs * render.sampleRate / 1000.0);
    for (int channel = 0; channel < render.channels; ++channel) {
        for (const render::Echo& echo : render::findEchoes(sound, channel)) {
            // The dry click of a mix is no echo.
            if (echo.frame < clickFrames) continue;
            const Repeat repeat = repeatAt(render, echo.frame);
            const int passes = render.analog ? std::max(repeat.count, 1) : 1;
            picture.marks.push_back({channel, echo.seconds, echo.levelDb,
                                     sideOf(render, sound, channel, echo.frame, repeat),
                                     repeat.line, repeat.count,
                                     std::pow(1.0 - render.passLoss, passes)});
        }
    }
    return picture;
}

}  // namespace ondrel::editor
