// The song position the host reports to plug-ins that ask for the time.
#pragma once

#include <cstdint>
#include <vector>

#include "VstAbi.h"

namespace ondrel::host {

// A tempo that holds from a moment of the song on.
struct TempoChange {
    double seconds;
    double tempo;  // quarter notes per minute
};

// A transport that plays from the first frame at one meter, at tempo until the first change,
// then at each change's tempo from its moment on.
struct Transport {
    double tempo = 120.0;  // quarter notes per minute, from the start
    int32_t numerator = 4;
    int32_t denominator = 4;
    std::vector<TempoChange> changes;  // later and later moments

    // Any thread, arithmetic only.
    double tempoAt(double seconds) const;
    // Quarter notes played from the start until then, at each tempo in turn.
    double quartersAt(double seconds) const;
};

// The time record for a block starting position frames after the start: sample position and
// rate, the tempo there, meter, musical position and the start of its bar, playing. firstBlock
// marks the transport as just started. Audio thread: arithmetic only.
vst::TimeInfo timeAt(const Transport& transport, double sampleRate, int64_t position,
                     bool firstBlock);

}  // namespace ondrel::host
