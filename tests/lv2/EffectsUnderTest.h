// Both LV2 bundles as the tests see them: where each is built, the VST build it must match,
// and port settings paired with a VST value that lies inside the same step.
#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace ondrel::testing {

// A control port (counted among the controls), the value an LV2 host puts on it, and a
// normalised value for which the VST build sounds the same.
struct PortSetting {
    int port;
    float lv2;
    float vst;
};

struct EffectUnderTest {
    const char* name;
    const char* uri;
    const char* binary;  // the bundle's shared object
    const char* vst;     // the VST build of the same effect
    int numOutputs;
    std::vector<const char*> symbols;  // of the control ports, in order
    // Program 0 in port values: what a host puts on the ports from the bundle's defaults.
    std::vector<float> defaults;
    PortSetting digital;  // the filter port in each placement
    PortSetting analog;
    // Short delays, feedback, filters on and, in Ondrel, both LFOs running.
    std::vector<PortSetting> busy;
    // Changes made between runs, one set after each third of a render.
    std::vector<PortSetting> firstChange;
    std::vector<PortSetting> secondChange;

    int numControls() const { return int(defaults.size()); }
    std::string bundle() const;  // the folder holding binary
};

inline void PrintTo(const EffectUnderTest& effect, std::ostream* out) { *out << effect.name; }

const std::vector<EffectUnderTest>& effectsUnderTest();

}  // namespace ondrel::testing
