// Ondrel's factory presets. Every echo is set in beat divisions, so each follows the tempo the
// musician sets; none sets Tempo or Fine.
#include "PresetDescription.h"
#include "PresetSettings.h"
#include "TapeDelayParameters.h"

namespace ondrel {
namespace {

using P = TapeDelayParameter;
using presets::analogFilter;
using presets::delay;
using presets::digitalFilter;
using presets::measure;
using namespace presets::cutoffs;
using presets::stepMiddle;

// These are the numbers waveValue gives for steps 0 to 4, (step + 0.5) / 5. The middle of a fifth
// leaves the most room for rounding before a neighbouring shape is chosen.
constexpr float kSine = 0.1f;  // the middle of each fifth of Wave's range
constexpr float kSquare = 0.3f;
constexpr float kTriangle = 0.5f;
constexpr float kSawUp = 0.7f;
constexpr float kSawDown = 0.9f;
// Cycle lengths count from 1 to 64 divisions while steps count from 0 to 63, hence the minus one:
// speed(16) is the middle of step 15.
constexpr float speed(int32_t cycle) { return stepMiddle(cycle - 1, 63); }

constexpr float kOff = 0.0f;  // Vol: -INF dB
// Vol 0.5 is unity on the louder side, so the level shown is 20 log10(2v): 0.354 gives 0.708,
// which reads -3.0 dB.
constexpr float kMinus3dB = 0.354f;
constexpr float kMinus6dB = 0.25f;
constexpr float kMinus9dB = 0.177f;
constexpr float kHardLeft = 0.0f;     // Pan: <- 50
constexpr float kCentre = 0.25f;      // Pan: 0 ->
// Must stay below kAutoPanFrom (0.5), where the line would start to auto-pan. 0.499 gives (0.499 -
// 0.25) * 200 = 49.8, shown as 50, and leaves the left side 0.004 of the right.
constexpr float kHardRight = 0.499f;  // Pan: 50 ->
constexpr float kAutoFull = 1.0f;     // Pan: Auto 100%
// The width is truncated when shown: 0.4025 * 200 = 80.5 reads 80%. A plain 0.9f lies just under
// 0.9 and would read 79%.
constexpr float kAuto80 = 0.9025f;

// Feedback shows whole percent, truncated: each value sits half a percent above its number.
constexpr PresetValue kSlapback[] = {
    {P::kMeasure, measure(16)}, {P::kDelay1, delay(3)},     {P::kFeedback1, 0.085f},
    {P::kVol1, kMinus3dB},      {P::kPan1, kCentre},        {P::kFeedback2, 0.0f},
    {P::kVol2, kOff},           {P::kLowCutoff, kLow120Hz}, {P::kHighCutoff, kHigh5k},
};
constexpr PresetValue kQuarterEcho[] = {
    {P::kDelay1, delay(4)}, {P::kFeedback1, 0.355f}, {P::kVol1, kMinus3dB},
    {P::kPan1, kCentre},    {P::kFeedback2, 0.0f},   {P::kVol2, kOff},
};
constexpr PresetValue kDottedEighth[] = {
    {P::kFeedback1, 0.455f}, {P::kVol1, kMinus3dB}, {P::kDelay2, delay(4)},
    {P::kFeedback2, 0.255f}, {P::kVol2, kMinus9dB}, {P::kHighCutoff, kHigh6k},
};
// Each line feeds back only into itself, so the bounce comes from the unequal lengths: counts of 2
// and 3 meet on the same instant every 6 divisions.
constexpr PresetValue kPingPong[] = {
    {P::kDelay1, delay(2)}, {P::kFeedback1, 0.505f}, {P::kVol1, kMinus3dB},
    {P::kPan1, kHardLeft},  {P::kDelay2, delay(3)},  {P::kFeedback2, 0.505f},
    {P::kVol2, kMinus3dB},  {P::kPan2, kHardRight},  {P::kHighCutoff, kHigh6k},
};
constexpr PresetValue kWideSine[] = {
    {P::kFeedback1, 0.405f}, {P::kVol1, kMinus3dB},   {P::kPan1, kAutoFull},
    {P::kWave1, kSine},      {P::kSpeed1, speed(8)},  {P::kDelay2, delay(4)},
    {P::kFeedback2, 0.405f}, {P::kVol2, kMinus3dB},   {P::kPan2, kAutoFull},
    {P::kWave2, kSine},      {P::kSpeed2, speed(16)}, {P::kHighCutoff, kHigh6k},
};
// Cycles of 12 and 16 divisions come back into step only after 48, so the two sweeps keep shifting
// against each other.
constexpr PresetValue kWideTriangle[] = {
    {P::kDelay1, delay(2)},    {P::kFeedback1, 0.455f}, {P::kVol1, kMinus3dB},
    {P::kPan1, kAuto80},       {P::kWave1, kTriangle},  {P::kSpeed1, speed(12)},
    {P::kDelay2, delay(6)},    {P::kFeedback2, 0.355f}, {P::kVol2, kMinus6dB},
    {P::kPan2, kAuto80},       {P::kWave2, kTriangle},  {P::kSpeed2, speed(16)},
    {P::kHighCutoff, kHigh5k},
};
constexpr PresetValue kSquarePan[] = {
    {P::kDelay1, delay(4)}, {P::kFeedback1, 0.405f}, {P::kVol1, kMinus3dB},
    {P::kPan1, kAutoFull},  {P::kWave1, kSquare},    {P::kSpeed1, speed(4)},
    {P::kDelay2, delay(6)}, {P::kFeedback2, 0.305f}, {P::kVol2, kMinus6dB},
    {P::kPan2, kAutoFull},  {P::kWave2, kSquare},    {P::kSpeed2, speed(8)},
};
// The opposite saws need equal speeds; with different cycles the two sweeps would drift out of
// step.
constexpr PresetValue kSawSweep[] = {
    {P::kFeedback1, 0.455f}, {P::kVol1, kMinus3dB},   {P::kPan1, kAutoFull},
    {P::kWave1, kSawUp},     {P::kSpeed1, speed(16)}, {P::kDelay2, delay(6)},
    {P::kFeedback2, 0.455f}, {P::kVol2, kMinus3dB},   {P::kPan2, kAutoFull},
    {P::kWave2, kSawDown},   {P::kSpeed2, speed(16)}, {P::kHighCutoff, kHigh5k},
};
// Vol 1 stays at its default 0.5, which is 0 dB.
constexpr PresetValue kDub[] = {
    {P::kFeedback1, 0.755f},    {P::kPan1, kCentre},        {P::kDelay2, delay(6)},
    {P::kFeedback2, 0.605f},    {P::kVol2, kMinus6dB},      {P::kFilter, analogFilter(4)},
    {P::kLowCutoff, kLow200Hz}, {P::kHighCutoff, kHigh1k5},
};
constexpr PresetValue kDarkLoFi[] = {
    {P::kDelay1, delay(4)},        {P::kFeedback1, 0.555f},    {P::kVol1, kMinus3dB},
    {P::kPan1, kCentre},           {P::kFeedback2, 0.0f},      {P::kVol2, kOff},
    {P::kFilter, analogFilter(2)}, {P::kLowCutoff, kLow400Hz}, {P::kHighCutoff, kHigh1k2},
};
constexpr PresetValue kTelephone[] = {
    {P::kDelay1, delay(2)},         {P::kFeedback1, 0.305f},    {P::kVol1, kMinus3dB},
    {P::kDelay2, delay(3)},         {P::kFeedback2, 0.305f},    {P::kVol2, kMinus3dB},
    {P::kFilter, digitalFilter(4)}, {P::kLowCutoff, kLow800Hz}, {P::kHighCutoff, kHigh2k5},
};
// Measure 3 splits the beat into thirds: a count of 2 is 2/3 of a beat, a quarter-note triplet,
// and 1 is an eighth-note triplet.
constexpr PresetValue kTriplet[] = {
    {P::kMeasure, measure(3)}, {P::kDelay1, delay(2)}, {P::kFeedback1, 0.405f},
    {P::kVol1, kMinus3dB},     {P::kPan1, kHardLeft},  {P::kDelay2, delay(1)},
    {P::kFeedback2, 0.205f},   {P::kVol2, kMinus6dB},  {P::kPan2, kHardRight},
};
// With half-beat divisions the default counts of 3 and 5 last 1.5 and 2.5 beats, and the sweeps
// take 16 and 24 beats.
constexpr PresetValue kAmbientWash[] = {
    {P::kMeasure, measure(2)},     {P::kFeedback1, 0.705f},   {P::kVol1, kMinus3dB},
    {P::kPan1, kAutoFull},         {P::kSpeed1, speed(32)},   {P::kFeedback2, 0.705f},
    {P::kVol2, kMinus3dB},         {P::kPan2, kAutoFull},     {P::kSpeed2, speed(48)},
    {P::kFilter, analogFilter(1)}, {P::kHighCutoff, kHigh3k},
};

// The descriptions restate the values above and the defaults they lean on, so a changed count,
// measure or pan needs its text changed too: "3/16 of a beat" is delay(3) under measure(16).
constexpr PresetDescription kPresets[] = {
    preset("slapback", "Slapback", "One short, bright repeat 3/16 of a beat behind, centred.",
           kSlapback),
    preset("quarter-echo", "Quarter Echo",
           "A repeat on every beat from the middle, fading over a bar or two.", kQuarterEcho),
    preset("dotted-eighth-echo", "Dotted Eighth Echo",
           "Dotted-eighth repeats on the right, a softer quarter-note echo on the left.",
           kDottedEighth),
    preset("ping-pong", "Ping-Pong",
           "Eighths hard left, dotted eighths hard right: repeats bounce across.", kPingPong),
    preset("wide-sine-tape-echo", "Wide Sine Tape Echo",
           "Both lines auto-pan in slow sine sweeps across the whole stereo field.", kWideSine),
    preset("wide-triangle-tape-echo", "Wide Triangle Tape Echo",
           "Eighths and dotted quarters that drift side to side on triangle sweeps.",
           kWideTriangle),
    preset("square-auto-pan-echo", "Square Auto-Pan Echo",
           "Repeats that jump between the sides in time with the beat.", kSquarePan),
    preset("saw-sweep-echo", "Saw Sweep Echo",
           "One line sweeps left to right, the other right to left.", kSawSweep),
    preset("dub-echo", "Analog Dub Echo",
           "High feedback through the 24 dB filter in the loop: each repeat darker.", kDub),
    preset("dark-lo-fi-repeat", "Dark Lo-Fi Repeat",
           "A narrow, muffled repeat that loses its edges as it fades.", kDarkLoFi),
    preset("telephone-echo", "Telephone Echo",
           "Band-limited echoes, as if heard through a small speaker.", kTelephone),
    preset("triplet-echo", "Triplet Echo",
           "Quarter-note triplets on the left, eighth-note triplets on the right.", kTriplet),
    preset("long-ambient-wash", "Long Ambient Wash",
           "Long, dense repeats panning slowly and darkening in the loop: a pad behind the dry.",
           kAmbientWash),
};

// The parameters that settle the tempo. No preset above sets one, and a new preset should not
// either.
constexpr int32_t kKept[] = {P::kTempo, P::kFine, P::kHostTempo};

}  // namespace

// The extern declaration in TapeDelayParameters.h gives this const external linkage. Without that
// include it would be local here, and the pointer in kTapeDelayDescription would not link.
const PresetTable kTapeDelayPresets = presetTable(kPresets, kKept);

}  // namespace ondrel
