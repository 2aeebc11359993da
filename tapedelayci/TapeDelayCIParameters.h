// OndrelLite's 9 parameters, described once: the indices hosts know them by, the groups of
// derived values each one feeds, and everything that shows and reads them.
#pragma once

#include <cstdint>

#include "EffectDescription.h"
#include "ParameterDescription.h"
#include "SharedParameters.h"

namespace ondrel {

struct TapeDelayCIParameter {
    enum Parameter : int32_t {
        kTempo,
        kFine,
        kMeasure,
        kDelay,
        kFeedback,
        kMix,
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
        kDelayLength = 1u << 0,
        kFeedbackGain = 1u << 1,
        kMixGains = 1u << 2,  // wet and dry
        kFilters = 1u << 3,   // the placement and both filters
    };
};

namespace tapedelayci {

// The mix law: a plateau around the middle keeps both signals at full level.
struct MixGains {
    float wet;
    float dry;
};
MixGains mixGains(float mix);

void mixText(float value, char* text);
bool mixOf(const char* folded, float& value);

inline constexpr char kWetDry[] = "wet/dry %";

}  // namespace tapedelayci

// Index by index. The defaults that the mappings truncate are given exactly: tempo 0x3ED26935
// reads 120 bpm, delay 0x3DC6318C a count of 3.
inline constexpr ParameterDescription kTapeDelayCIParameters[TapeDelayCIParameter::kNumParams] = {
    withId(0, shared::tempo(TapeDelayCIParameter::kDelayLength)),
    withId(1, shared::fine(TapeDelayCIParameter::kDelayLength)),
    withId(2, shared::measure(TapeDelayCIParameter::kDelayLength)),
    withId(3, shared::delayCount("Delay     ", "delay", 0x1.8c6318p-4f,
                                 TapeDelayCIParameter::kDelayLength)),
    withId(4, shared::feedback("Feedback  ", "feedback", TapeDelayCIParameter::kFeedbackGain)),
    withId(5, continuous("Mix", "mix", 0.5f, TapeDelayCIParameter::kMixGains,
                         {tapedelayci::mixText, texts::fixedLabel<tapedelayci::kWetDry>,
                          tapedelayci::mixOf},
                         {0.0f, 0.5f, 1.0f})),
    withId(6, shared::filter(TapeDelayCIParameter::kFilters)),
    withId(7, shared::lowCutoff(TapeDelayCIParameter::kFilters)),
    withId(8, shared::highCutoff(TapeDelayCIParameter::kFilters)),
    withId(10, shared::hostTempo(TapeDelayCIParameter::kDelayLength)),
};

// The factory presets (TapeDelayCIPresets.cpp).
extern const PresetTable kTapeDelayCIPresets;

// Ids never move: the bypass that formats other than VST 2 add keeps id 9, the preset selector
// of VST 3 id 11, and a parameter added later takes a new id (Host Tempo 10).
inline constexpr EffectDescription kTapeDelayCIDescription{"OndrelLite",
                                                           fourCharCode("QZR5"),
                                                           kTapeDelayCIParameters,
                                                           TapeDelayCIParameter::kNumParams,
                                                           TapeDelayCIParameter::kNumVst2Params,
                                                           9,
                                                           11,
                                                           1,
                                                           1,
                                                           &kTapeDelayCIPresets};

}  // namespace ondrel
