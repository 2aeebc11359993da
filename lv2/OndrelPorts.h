// Ondrel as an LV2 plug-in: its URI and one control port per parameter, in parameter order.
#pragma once

#include <iterator>

#include "PortDescription.h"
#include "TapeDelay.h"

namespace ondrel::lv2 {

inline constexpr char kOndrelUri[] = "urn:ondrel:ondrel";

// A row's position is its parameter index, so rows may move only together with the effect's own
// numbering. The kPan1 and kPan2 arguments are such indices too: wave1 and speed1 are read with
// pan1 at 1.0, wave2 and speed2 with pan2.
inline constexpr PortDescription kOndrelPorts[] = {
    integer("tempo", PortUnit::kBeatsPerMinute),
    normalised("fine", {0.0f, 1.0f}, PortUnit::kBeatsPerMinute),
    enumeration("measure"),
    integer("delay1"),
    normalised("feedback1", {0.0f, 1.0f}),
    normalised("vol1", {0.0f, 0.5f, 1.0f}),
    normalised("pan1", {0.0f, 0.25f, 0.5f, 1.0f}),
    enumeration("wave1", TapeDelay::kPan1),
    integer("speed1", PortUnit::kNone, TapeDelay::kPan1),
    integer("delay2"),
    normalised("feedback2", {0.0f, 1.0f}),
    normalised("vol2", {0.0f, 0.5f, 1.0f}),
    normalised("pan2", {0.0f, 0.25f, 0.5f, 1.0f}),
    enumeration("wave2", TapeDelay::kPan2),
    integer("speed2", PortUnit::kNone, TapeDelay::kPan2),
    enumeration("filter"),
    normalised("low_cutoff", {0.0f, 1.0f}),
    normalised("high_cutoff", {0.0f, 1.0f}),
};
// Stops the build on a missing or extra row, but two swapped rows still pass.
static_assert(std::size(kOndrelPorts) == TapeDelay::kNumParams);

}  // namespace ondrel::lv2
