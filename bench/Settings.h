// The parameter settings the engines are measured at, applied on top of program 0.
#pragma once

#include <cstdint>
#include <vector>

namespace ondrel::bench {

struct ParameterValue {
    int32_t index;
    float value;
};

struct Setting {
    const char* name;
    std::vector<ParameterValue> values;
};

// The default program; the heaviest work (analog, 4 stages, both filters on, long feedback,
// both LFOs running); the digital placement with 4 stages.
std::vector<Setting> liteSettings();
std::vector<Setting> stereoSettings();

}  // namespace ondrel::bench
