#pragma once

#include "ProgramName.h"

namespace ondrel {

// One preset of the lite effect. The defaults that the mappings truncate are given exactly:
// tempo 0x3ED26935 reads 120 bpm, delay 0x3DC6318C a count of 3.
struct TapeDelayCIProgram {
    float measure = 0.8f;
    float tempo = 0x1.a4d26ap-2f;
    float fine = 0.0f;
    float delay = 0x1.8c6318p-4f;
    float feedback = 0.4f;
    float mix = 0.5f;
    float highCutoff = 1.0f;
    float lowCutoff = 0.0f;
    float filterMode = 0.0f;
    char name[kProgramNameSize] = "Default";
};

}  // namespace ondrel
