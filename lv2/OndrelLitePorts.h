// OndrelLite as an LV2 plug-in: its URI and one control port per parameter, in parameter order.
#pragma once

#include <iterator>

#include "PortDescription.h"
#include "TapeDelayCI.h"

namespace ondrel::lv2 {

inline constexpr char kOndrelLiteUri[] = "urn:ondrel:ondrel-lite";

inline constexpr PortDescription kOndrelLitePorts[] = {
    integer("tempo", PortUnit::kBeatsPerMinute),
    normalised("fine", {0.0f, 1.0f}, PortUnit::kBeatsPerMinute),
    enumeration("measure"),
    integer("delay"),
    normalised("feedback", {0.0f, 1.0f}),
    normalised("mix", {0.0f, 0.5f, 1.0f}),
    enumeration("filter"),
    normalised("low_cutoff", {0.0f, 1.0f}),
    normalised("high_cutoff", {0.0f, 1.0f}),
};
static_assert(std::size(kOndrelLitePorts) == TapeDelayCI::kNumParams);

}  // namespace ondrel::lv2
