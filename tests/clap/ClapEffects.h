// Both CLAP builds as the tests see them: the file, the VST build it must match, the effect's
// description, and a VST value turned into the plain value a CLAP host sends for it.
#pragma once

#include <cstdint>
#include <memory>
#include <ostream>
#include <vector>

#include "ClapPlugin.h"
#include "DescribedEffect.h"
#include "HostedPlugin.h"
#include "ParameterDescription.h"

namespace ondrel::testing {

struct ClapEffect {
    const char* name;
    const char* id;
    const char* clap;
    const char* vst;
    const ParameterDescription* parameters;
    int32_t numParams;      // without the bypass
    int32_t numVst2Params;  // of them, the VST build's
    uint32_t bypassId;
    int32_t numOutputs;
    int32_t uniqueId;
    // The effect class itself, at kRate.
    std::unique_ptr<DescribedEffect> (*makeEffect)();

    const ParameterDescription& parameter(int32_t index) const { return parameters[index]; }
    // The step a stepped value lies in, numbered as it shows; the value itself otherwise.
    double plain(int32_t index, float vstValue) const;
    int32_t bypassIndex() const { return numParams; }
};

inline void PrintTo(const ClapEffect& effect, std::ostream* out) { *out << effect.name; }

const ClapEffect& ondrelClap();
const ClapEffect& liteClap();
const std::vector<const ClapEffect*>& clapEffects();

inline constexpr float kRate = 48000.0f;

// Loaded as the renderer loads it, at kRate, for blocks of up to blockSize frames.
std::unique_ptr<host::ClapPlugin> loadClap(const ClapEffect& effect, int32_t blockSize = 4096);
std::unique_ptr<host::HostedPlugin> loadVst(const ClapEffect& effect, int32_t blockSize = 4096);

// Planar output of a render, one vector per channel.
using Channels = std::vector<std::vector<float>>;

// Runs input through plugin in blocks of the given lengths (repeated until the input ends).
Channels render(host::Plugin& plugin, const std::vector<float>& input,
                const std::vector<int32_t>& blocks);

}  // namespace ondrel::testing
