// What a format binding hands the editor about one effect: its parameter table, its factory
// presets, how the controls group, and a private engine that renders a click for the echo view.
// The editor draws nothing of its own per effect beyond this.
#pragma once

#include <cstdint>
#include <vector>

#include "ParameterDescription.h"
#include "PresetDescription.h"

namespace ondrel::editor {

inline constexpr int kMaxSectionControls = 6;

// One column of controls under a title.
struct Section {
    const char* title;
    int32_t controls[kMaxSectionControls];  // parameter indices, -1 after the last
};

// What the echo view is computed from: a click rendered through an engine of the UI thread's
// own, set to the editor's values, with what that engine derived from them.
struct ClickRender {
    int sampleRate = 0;
    int channels = 0;
    std::vector<float> samples;   // interleaved, the click at frame 0
    std::vector<int32_t> delays;  // per line, in frames
    // Per line, the LFO's right-output factor m (the left one is 2 - m) every sweepStride
    // frames; empty for a line that does not auto-pan.
    std::vector<std::vector<float>> sweeps;
    int sweepStride = 1;
    bool analog = false;  // the filters sit inside the feedback loop
    // The loss of one pass through the filters, 0 (none) to 1 (all), for shading repeats.
    double passLoss = 0.0;
};

struct EditorEffect {
    const char* title;
    const ParameterDescription* parameters;
    int32_t numParameters;
    const PresetTable& presets;  // the core's, offered in the preset menu
    std::vector<Section> sections;
    // UI thread: renders seconds of a click at the rate with every parameter at values[i].
    ClickRender (*renderClick)(const float* values, int sampleRate, double seconds);
};

// The two effects, from editor/OndrelEditor.cpp and editor/OndrelLiteEditor.cpp.
const EditorEffect& ondrelEditor();
const EditorEffect& ondrelLiteEditor();

}  // namespace ondrel::editor
