#pragma once

#include "ProgramName.h"

namespace ondrel {

// One preset of the stereo effect. The defaults that the mappings truncate are given exactly:
// tempo 0x3ED26935 reads 120 bpm, delays 0x3DC6318C and 0x3E25294A counts of 3 and 5, speed
// 0x3D430C31 a cycle of 4 divisions.
struct TapeDelayProgram {
    float measure = 0.8f;
    float tempo = 0x1.a4d26ap-2f;
    float fine = 0.0f;
    float delay1 = 0x1.8c6318p-4f;
    float delay2 = 0x1.4a5294p-3f;
    float feedback1 = 0.4f;
    float feedback2 = 0.4f;
    float pan1 = 0.4f;
    float pan2 = 0.1f;
    float vol1 = 0.5f;
    float vol2 = 0.5f;
    float wave1 = 0.0f;
    float wave2 = 0.0f;
    float speed1 = 0x1.861862p-5f;
    float speed2 = 0x1.861862p-5f;
    float highCutoff = 1.0f;
    float lowCutoff = 0.0f;
    float filterMode = 0.0f;
    char name[kProgramNameSize] = "Default";
};

}  // namespace ondrel
