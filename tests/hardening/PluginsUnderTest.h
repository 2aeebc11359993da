// Both plug-ins as the hardening tests see them: where the built file is, and the few
// parameter indices and settings the tests need to hear one delay line on its own.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "TestHost.h"

namespace ondrel::test {

struct Setting {
    int32_t index;
    float value;
};

// Indices both effects share.
inline constexpr int32_t kTempoParameter = 0;
inline constexpr int32_t kFineParameter = 1;
inline constexpr int32_t kMeasureParameter = 2;

struct PluginUnderTest {
    const char* name;
    const char* path;
    // The delay count of the line that echoSettings makes audible.
    int32_t delayParameter;
    // Wet signal only, no feedback, both filters off, that one line at unity on output 0.
    std::vector<Setting> echoSettings;
    // A busy state for comparing renders: short delays, feedback, filters on, LFO running.
    std::vector<Setting> busySettings;
    // Every line one sixteenth at 250 bpm (661 frames), an LFO running where there is one.
    std::vector<Setting> shortLineSettings;
    std::vector<int32_t> feedbackParameters;
    int32_t filterParameter;
    int32_t lowCutoffParameter;
    int32_t highCutoffParameter;

    EntryPoint entry() const;
};

inline void PrintTo(const PluginUnderTest& plugin, std::ostream* out) { *out << plugin.name; }

const std::vector<PluginUnderTest>& pluginsUnderTest();

void apply(HostedEffect& effect, const std::vector<Setting>& settings);

// The frame at which an impulse sent now comes back on output 0, or -1 if it does not within
// one ring length. Needs echoSettings in force and a silent line, and leaves the line silent.
int32_t measureDelay(HostedEffect& effect);

struct PluginName {
    std::string operator()(const testing::TestParamInfo<PluginUnderTest>& info) const {
        return info.param.name;
    }
};

// A parameterised suite runs once for each plug-in.
#define ONDREL_FOR_EACH_PLUGIN(Suite) \
    INSTANTIATE_TEST_SUITE_P(Plugins, Suite, testing::ValuesIn(pluginsUnderTest()), PluginName())

}  // namespace ondrel::test
