// OndrelLite's factory presets. Every echo is set in beat divisions, so each follows the tempo
// the musician sets; none sets Tempo or Fine.
#include "PresetDescription.h"
#include "PresetSettings.h"
#include "TapeDelayCIParameters.h"

namespace ondrel {
namespace {

using P = TapeDelayCIParameter;
using presets::analogFilter;
using presets::delay;
using presets::digitalFilter;
using presets::measure;
using namespace presets::cutoffs;

// Mix: 0.5 keeps both at full level; above it the delay falls, wet = 2 x (1 - mix).
constexpr float kWet100 = 0.5f;
constexpr float kWet60 = 0.7f;
constexpr float kWet50 = 0.75f;
// Sits half a percent inside its step, wet 0.405. A plain 0.8f is stored slightly above 0.8, so
// its wet gain would fall just under 0.4 and show 39.
constexpr float kWet40 = 0.7975f;
constexpr float kWet30 = 0.8475f;

// Feedback shows whole percent, truncated: each value sits half a percent above its number.
constexpr PresetValue kSlapback[] = {
    {P::kMeasure, measure(16)}, {P::kDelay, delay(3)},      {P::kFeedback, 0.085f},
    {P::kMix, kWet60},          {P::kLowCutoff, kLow120Hz}, {P::kHighCutoff, kHigh5k},
};
// With no feedback the echo sounds once. At 120 bpm a beat lasts 500 ms, so one sixteenth of it is
// about 31 ms.
constexpr PresetValue kDoubler[] = {
    {P::kMeasure, measure(16)}, {P::kDelay, delay(1)},      {P::kFeedback, 0.0f},
    {P::kMix, kWet30},          {P::kLowCutoff, kLow200Hz},
};
// Successive echoes have gains of about 0.5, 0.18 and 0.06: the wet gain, then times 0.355 on each
// pass.
constexpr PresetValue kQuarterEcho[] = {
    {P::kDelay, delay(4)}, {P::kFeedback, 0.355f}, {P::kMix, kWet50}};
// Relies on the default delay count of 3: at four divisions to the beat that is three quarters of
// a beat, 375 ms at 120 bpm.
constexpr PresetValue kDottedEighth[] = {{P::kFeedback, 0.455f}, {P::kMix, kWet50}};
constexpr PresetValue kEighthEcho[] = {
    {P::kDelay, delay(2)}, {P::kFeedback, 0.405f}, {P::kMix, kWet40}};
// Two of three divisions make 2/3 of a beat, 333 ms at 120 bpm, so three repeats span two beats.
constexpr PresetValue kTriplet[] = {
    {P::kMeasure, measure(3)}, {P::kDelay, delay(2)}, {P::kFeedback, 0.405f}, {P::kMix, kWet50}};
constexpr PresetValue kFlutter[] = {
    {P::kDelay, delay(1)},         {P::kFeedback, 0.605f},    {P::kMix, kWet40},
    {P::kFilter, analogFilter(1)}, {P::kHighCutoff, kHigh4k},
};
// Leaves Delay out as kDottedEighth does, so a change to that default would move both presets.
constexpr PresetValue kWarmTape[] = {
    {P::kFeedback, 0.505f},     {P::kMix, kWet50},         {P::kFilter, analogFilter(1)},
    {P::kLowCutoff, kLow120Hz}, {P::kHighCutoff, kHigh4k},
};
// Feedback of 0.755 alone needs about 25 passes to fall by 60 dB; the filters in the loop shorten
// that for whatever they cut.
constexpr PresetValue kDub[] = {
    {P::kFeedback, 0.755f},     {P::kMix, kWet100},         {P::kFilter, analogFilter(4)},
    {P::kLowCutoff, kLow200Hz}, {P::kHighCutoff, kHigh1k5},
};
constexpr PresetValue kDarkLoFi[] = {
    {P::kDelay, delay(4)},         {P::kFeedback, 0.555f},     {P::kMix, kWet50},
    {P::kFilter, analogFilter(2)}, {P::kLowCutoff, kLow400Hz}, {P::kHighCutoff, kHigh1k2},
};
// The digital placement filters the input once, ahead of the ring, so later repeats get quieter
// but keep the same band. The analog placement would narrow them on every pass.
constexpr PresetValue kTelephone[] = {
    {P::kDelay, delay(2)},          {P::kFeedback, 0.305f},     {P::kMix, kWet100},
    {P::kFilter, digitalFilter(4)}, {P::kLowCutoff, kLow800Hz}, {P::kHighCutoff, kHigh2k5},
};
// Two divisions to the beat with the default count of 3 give a beat and a half, 750 ms at 120 bpm.
constexpr PresetValue kAmbientWash[] = {
    {P::kMeasure, measure(2)},     {P::kFeedback, 0.705f},    {P::kMix, kWet100},
    {P::kFilter, analogFilter(1)}, {P::kHighCutoff, kHigh3k},
};

constexpr PresetDescription kPresets[] = {
    preset("slapback", "Slapback", "One short, bright repeat 3/16 of a beat behind.", kSlapback),
    preset("subtle-doubler", "Subtle Doubler",
           "A single faint copy a sixteenth of a beat late: thickens a part.", kDoubler),
    preset("quarter-echo", "Quarter Echo", "A repeat on every beat, fading over a bar or two.",
           kQuarterEcho),
    preset("dotted-eighth-echo", "Dotted Eighth Echo",
           "Dotted-eighth repeats that fill the gaps of a straight part.", kDottedEighth),
    preset("eighth-echo", "Eighth Echo", "Quick eighth-note repeats tucked behind the dry sound.",
           kEighthEcho),
    preset("triplet-echo", "Triplet Echo",
           "Quarter-note triplet repeats that swing against the beat.", kTriplet),
    preset("sixteenth-flutter", "Sixteenth Flutter",
           "Dense sixteenth repeats, softened in the loop.", kFlutter),
    preset("warm-tape-echo", "Warm Tape Echo", "Dotted eighths that lose their top on every pass.",
           kWarmTape),
    preset("dub-echo", "Analog Dub Echo",
           "High feedback through the 24 dB filter in the loop: each repeat darker.", kDub),
    preset("dark-lo-fi-repeat", "Dark Lo-Fi Repeat",
           "A narrow, muffled repeat that loses its edges as it fades.", kDarkLoFi),
    preset("telephone-echo", "Telephone Echo",
           "Band-limited echoes, as if heard through a small speaker.", kTelephone),
    preset("long-ambient-wash", "Long Ambient Wash",
           "Long, dense repeats darkening in the loop: a pad behind the dry.", kAmbientWash),
};

// These are the values TapeDelayCI::delayLength passes to followedTempo. A preset that changed
// them would change the speed the musician plays at, not just the echo pattern.
constexpr int32_t kKept[] = {P::kTempo, P::kFine, P::kHostTempo};

}  // namespace

// The extern declaration in the header gives this const external linkage; without it the name
// would be local to this source file and kTapeDelayCIDescription could not point to it.
const PresetTable kTapeDelayCIPresets = presetTable(kPresets, kKept);

}  // namespace ondrel
