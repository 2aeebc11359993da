// Ondrel's 18 parameters, described once: the indices hosts know them by, the groups of derived
// values each one feeds, and everything that shows and reads them.
#pragma once

#include <cstdint>

#include "EffectDescription.h"
#include "ParameterDescription.h"
#include "SharedParameters.h"

namespace ondrel {

struct TapeDelayParameter {
    enum Parameter : int32_t {
        kTempo,
        kFine,
        kMeasure,
        kDelay1,
        kFeedback1,
        kVol1,
        kPan1,
        kWave1,
        kSpeed1,
        kDelay2,
        kFeedback2,
        kVol2,
        kPan2,
        kWave2,
        kSpeed2,
        kFilter,
        kLowCutoff,
        kHighCutoff,
        // VST 2's surface ends here; what follows is in the other formats alone.
        kHostTempo,
        kNumParams,
        kNumVst2Params = kHostTempo
    };
    // What the engine derives from the values, each group recomputed as a whole.
    enum Group : uint32_t {
        kDelays = 1u << 0,  // both delay lengths and both LFO cycles
        kFeedback1Gain = 1u << 1,
        kFeedback2Gain = 1u << 2,
        kGains1 = 1u << 3,  // line 1's output gains
        kGains2 = 1u << 4,
        kLfo1 = 1u << 5,  // line 1's LFO shape and depth
        kLfo2 = 1u << 6,
        kFilters = 1u << 7,  // the placement and both filters
    };
};

namespace tapedelay {

// From 0.5 up a line's pan is an auto-pan width; below it, a fixed position.
inline constexpr float kAutoPanFrom = 0.5f;

void level(float value, char* text);
void pan(float value, char* text);
const char* panLabel(float value);
void waveName(float value, char* text);
void speed(float value, char* text);
int32_t waveStep(float value);
float waveValue(int32_t step);
int32_t speedStep(float value);
float speedValue(int32_t step);
bool levelOf(const char* folded, float& value);
bool panOf(const char* folded, float& value);

inline constexpr char kWaveform[] = "waveform";

constexpr ParameterDescription vol(const char* name, const char* symbol, uint32_t affects) {
    return continuous(name, symbol, 0.5f, affects,
                      {level, texts::fixedLabel<shared::kAmount>, levelOf}, {0.0f, 0.5f, 1.0f});
}

constexpr ParameterDescription panOfLine(const char* name, const char* symbol, float defaultValue,
                                         uint32_t affects) {
    return continuous(name, symbol, defaultValue, affects, {pan, panLabel, panOf},
                      {0.0f, 0.25f, 0.5f, 1.0f});
}

// A line's LFO settings show only while the line auto-pans.
constexpr ParameterDescription wave(const char* name, const char* symbol, int32_t pan,
                                    uint32_t affects) {
    return revealed(choice(name, symbol, 5, 0.0f, affects,
                           {waveName, texts::fixedLabel<kWaveform>, waveStep, waveValue}),
                    pan, kAutoPanFrom);
}

constexpr ParameterDescription speedOfLine(const char* name, const char* symbol, int32_t pan,
                                           uint32_t affects) {
    return revealed(steps(name, symbol, 64, 1, 0x1.861862p-5f, affects,
                          {speed, texts::fixedLabel<shared::kMeasures>, speedStep, speedValue}),
                    pan, kAutoPanFrom);
}

}  // namespace tapedelay

// Index by index. The defaults that the mappings truncate are given exactly: tempo 0x3ED26935
// reads 120 bpm, delays 0x3DC6318C and 0x3E25294A counts of 3 and 5, speed 0x3D430C31 a cycle
// of 4 divisions.
inline constexpr ParameterDescription kTapeDelayParameters[TapeDelayParameter::kNumParams] = {
    withId(0, shared::tempo(TapeDelayParameter::kDelays)),
    withId(1, shared::fine(TapeDelayParameter::kDelays)),
    withId(2, shared::measure(TapeDelayParameter::kDelays)),
    withId(3,
           shared::delayCount("Delay 1   ", "delay1", 0x1.8c6318p-4f, TapeDelayParameter::kDelays)),
    withId(4, shared::feedback("Feedback 1", "feedback1", TapeDelayParameter::kFeedback1Gain)),
    withId(5, tapedelay::vol("Vol 1     ", "vol1", TapeDelayParameter::kGains1)),
    withId(6, tapedelay::panOfLine("Pan 1     ", "pan1", 0.4f,
                                   TapeDelayParameter::kGains1 | TapeDelayParameter::kLfo1)),
    withId(7, tapedelay::wave("Wave 1", "wave1", TapeDelayParameter::kPan1,
                              TapeDelayParameter::kLfo1)),
    withId(8, tapedelay::speedOfLine("Speed 1", "speed1", TapeDelayParameter::kPan1,
                                     TapeDelayParameter::kDelays)),
    withId(9,
           shared::delayCount("Delay 2   ", "delay2", 0x1.4a5294p-3f, TapeDelayParameter::kDelays)),
    withId(10, shared::feedback("Feedback 2", "feedback2", TapeDelayParameter::kFeedback2Gain)),
    withId(11, tapedelay::vol("Vol 2     ", "vol2", TapeDelayParameter::kGains2)),
    withId(12, tapedelay::panOfLine("Pan 2     ", "pan2", 0.1f,
                                    TapeDelayParameter::kGains2 | TapeDelayParameter::kLfo2)),
    withId(13, tapedelay::wave("Wave 2", "wave2", TapeDelayParameter::kPan2,
                               TapeDelayParameter::kLfo2)),
    withId(14, tapedelay::speedOfLine("Speed 2", "speed2", TapeDelayParameter::kPan2,
                                      TapeDelayParameter::kDelays)),
    withId(15, shared::filter(TapeDelayParameter::kFilters)),
    withId(16, shared::lowCutoff(TapeDelayParameter::kFilters)),
    withId(17, shared::highCutoff(TapeDelayParameter::kFilters)),
    withId(19, shared::hostTempo(TapeDelayParameter::kDelays)),
};

// The factory presets (TapeDelayPresets.cpp).
extern const PresetTable kTapeDelayPresets;

// Ids never move: the bypass that formats other than VST 2 add keeps id 18, the preset
// selector of VST 3 id 20, and a parameter added later takes a new id (Host Tempo 19).
inline constexpr EffectDescription kTapeDelayDescription{"Ondrel",
                                                         fourCharCode("QZR4"),
                                                         kTapeDelayParameters,
                                                         TapeDelayParameter::kNumParams,
                                                         TapeDelayParameter::kNumVst2Params,
                                                         18,
                                                         20,
                                                         1,
                                                         2,
                                                         &kTapeDelayPresets};

}  // namespace ondrel
