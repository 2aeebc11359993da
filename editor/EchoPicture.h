// The echo view's model: where each echo of a click lands over the next seconds, how loud it
// is, which side it comes from and how dark the filters have made it. The editor draws it and
// the tests read it back.
#pragma once

#include <vector>

#include "EditorEffect.h"

namespace ondrel::editor {

// The click is rendered at the demo click's rate, so that its echoes land on the same frames as
// in a render of that file, and for this long.
inline constexpr int kEchoRate = 44100;
inline constexpr double kEchoSeconds = 4.0;

enum class Side { kLeft, kRight, kBoth, kSwept };

struct EchoMark {
    int channel;
    double seconds;
    double levelDb;
    Side side;
    int line;      // the line whose repeat it is, -1 for none
    int repeat;    // how many times the echo went round that line
    double shade;  // 1 for a repeat with all its colour, towards 0 the darker
};

struct EchoPicture {
    int channels = 0;
    double seconds = kEchoSeconds;
    std::vector<EchoMark> marks;  // by channel, then time
    // Per line, the right-output LFO factor over the view (see ClickRender), for auto-pan.
    std::vector<std::vector<float>> sweeps;
    double sweepSeconds = 0.0;  // between two sweep values
};

// UI thread: renders a click through the effect's own engine at values and reads its echoes
// as ondrel-render's analysis reads a render's.
EchoPicture echoPicture(const EditorEffect& effect, const float* values);

}  // namespace ondrel::editor
