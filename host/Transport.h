// The song position the host reports to plug-ins that ask for the time.
#pragma once

#include <cstdint>

#include "VstAbi.h"

namespace ondrel::host {

// A transport that plays from the first frame at one tempo and meter.
struct Transport {
    double tempo = 120.0;  // quarter notes per minute
    int32_t numerator = 4;
    int32_t denominator = 4;
};

// The time record for a block starting position frames after the start: sample position and
// rate, tempo, meter, musical position and the start of its bar, playing. firstBlock marks the
// transport as just started. Audio thread: arithmetic only.
vst::TimeInfo timeAt(const Transport& transport, double sampleRate, int64_t position,
                     bool firstBlock);

}  // namespace ondrel::host
