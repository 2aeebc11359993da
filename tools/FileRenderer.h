// Streams an audio file through a plug-in into a WAV file, block by block.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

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

// How the file's channels reach the plug-in's input buses, said in a few words; empty when
// channel i simply feeds input i.
std::string inputMapping(int fileChannels, const std::vector<host::InputBus>& buses);

// The plug-in must be set up (rate, block size, program, parameters) and resumed. The file's
// channels reach its main input buses only; each side-chain input hears silence. A main bus of
// one channel hears the mean of all file channels; a wider one, the file's channels in order
// and silence on the rest, a mono file feeding its first two (file channels beyond the bus are
// left out). After the input, silence runs in for as long as tail says. Every block the plug-in
// gets is blockSize long. The plug-in's latency is compensated: the output lines up with the
// input.
RenderSummary renderFile(host::Plugin& plugin, SoundFileReader& input, SoundFileWriter& output,
                         const TailRule& tail, int blockSize, ProgressBar& progress);

}  // namespace ondrel::render
