// Both effects in every format, as the tests of the formats' grids, texts and states load them
// through host/: where each build is, the effect's description, and the few calls they share.
#pragma once

#include <cstdint>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "ClapPlugin.h"
#include "EffectDescription.h"
#include "Plugin.h"
#include "Vst3Plugin.h"

namespace ondrel::testing {

using Channels = std::vector<std::vector<float>>;

// A parameter by storage index and the VST 2 build's value for it.
struct Setting {
    int32_t index;
    float value;
};

struct EffectFormats {
    const char* name;
    const EffectDescription* description;
    const char* vst2;
    const char* vst3;
    const char* clap;
    // Empty where the build has no LV2 bundles.
    const char* lv2Binary;
    const char* lv2Ttl;
    const char* lv2Uri;
    int32_t tempo;
    int32_t measure;
    // Where every stepped parameter is heard at once: short delays, filters that cut, feedback,
    // and in Ondrel both lines auto-panned so that their Wave and Speed move the output.
    std::vector<Setting> context;

    int32_t numParams() const { return description->numParameters; }
    const ParameterDescription& parameter(int32_t index) const {
        return description->parameters[index];
    }
    int32_t numOutputs() const { return description->numOutputs; }
    std::string lv2Bundle() const;
};

inline void PrintTo(const EffectFormats& effect, std::ostream* out) { *out << effect.name; }

const std::vector<EffectFormats>& effectFormats();

// Low, so that the echoes of every delay setting arrive within a few thousand frames.
inline constexpr float kRate = 8000.0f;
inline constexpr int32_t kBlock = 64;

// Loaded for blocks of kBlock at kRate; resumed unless told otherwise.
std::unique_ptr<host::Plugin> loadVst2(const EffectFormats& effect);
std::unique_ptr<host::Vst3Plugin> loadVst3(const EffectFormats& effect, bool resumed = true);
std::unique_ptr<host::ClapPlugin> loadClap(const EffectFormats& effect, bool resumed = true);

// One call of process over frames of input.
Channels run(host::Plugin& plugin, const float* input, int32_t frames);
// The input in calls of kBlock frames.
Channels render(host::Plugin& plugin, const std::vector<float>& input);

// Where two renders first differ (channel * frames + frame), or -1; bit patterns count.
int64_t firstDifference(const Channels& a, const Channels& b);

// The value of the parameter at index in a state record as VST 3 and CLAP save it.
float recordValue(const std::vector<uint8_t>& record, int32_t index);

// A value's text as the description gives it to every format but VST 2.
std::string valueText(const ParameterDescription& parameter, float value);

// The VST 3 controller's text for a normalised value; empty when it refuses.
std::string vst3Text(host::Vst3Plugin& plugin, int32_t index, double value);

}  // namespace ondrel::testing
