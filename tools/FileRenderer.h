// Streams an audio file through a plug-in into a WAV file, block by block.
#pragma once

#include <cstdint>

#include "Plugin.h"
#include "ProgressBar.h"
#include "SoundFileReader.h"
#include "SoundFileWriter.h"
#include "TailRule.h"

namespace ondrel::render {

struct RenderSummary {
    int64_t framesIn = 0;
    int64_t framesOut = 0;
    double wallSeconds = 0.0;
    // The tail reached its longest before the output had been quiet for as long as it waits.
    bool cutWhileSounding = false;
};

// The plug-in must be set up (rate, block size, program, parameters) and resumed. A plug-in with
// one input hears the mean of all file channels; with more inputs, input i hears file channel i,
// repeated when the file has fewer. After the input, silence runs in for as long as tail says.
// The plug-in's latency is compensated: the output lines up with the input.
RenderSummary renderFile(host::Plugin& plugin, SoundFileReader& input, SoundFileWriter& output,
                         const TailRule& tail, int blockSize, ProgressBar& progress);

}  // namespace ondrel::render
