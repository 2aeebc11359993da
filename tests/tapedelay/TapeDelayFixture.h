// Builds a TapeDelay as a binding does: program 0 applied by the constructor, then an optional
// program switch and parameter settings on top.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <utility>

#include "DelayRing.h"
#include "TapeDelay.h"

namespace ondrel::testing {

// A parameter index and the normalised value a host sends for it.
using Setting = std::pair<int32_t, float>;

inline void apply(TapeDelay& effect, std::initializer_list<Setting> settings) {
    for (const auto& [index, value] : settings) effect.setParameter(index, value);
}

inline std::unique_ptr<TapeDelay> makeTapeDelay(std::initializer_list<Setting> settings = {},
                                                int32_t program = 0) {
    auto effect = std::make_unique<TapeDelay>();
    if (program != 0) effect->setProgram(program);
    apply(*effect, settings);
    return effect;
}

// The default program's line lengths at 44100 Hz: 3 and 5 quarter beats at 120 bpm.
inline constexpr int32_t kDefaultDelay1 = 16537;
inline constexpr int32_t kDefaultDelay2 = 27562;

}  // namespace ondrel::testing
