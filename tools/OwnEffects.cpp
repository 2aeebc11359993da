#include "OwnEffects.h"

#include "ClapIds.h"
#include "TapeDelay.h"
#include "TapeDelayCI.h"

namespace ondrel::render {
namespace {

template <class Effect>
bool is(const host::Plugin& plugin, const char* clapId) {
    const uint32_t id = uint32_t(Effect::kUniqueId);
    const std::string code{char(id >> 24), char(id >> 16), char(id >> 8), char(id)};
    switch (plugin.format()) {
        case host::PluginFormat::kVst2:
            return plugin.identifier() == code;
        case host::PluginFormat::kClap:
            return plugin.identifier() == clapId;
        default:
            return false;
    }
}

}  // namespace

int32_t OwnParameters::indexOf(const std::string& symbol) const {
    for (int32_t index = 0; index < count; ++index)
        if (symbol == table[index].symbol) return index;
    return -1;
}

float OwnParameters::hostValue(int32_t index, float value) const {
    if (!clap || index >= count || !table[index].isStepped()) return value;
    const ParameterDescription& parameter = table[index];
    const int32_t lastStep = parameter.stepCount - 1;
    const int32_t step = parameter.stepOf(value);
    return step >= lastStep ? 1.0f : float((double(step) + 0.5) / double(lastStep));
}

OwnParameters ownParameters(const host::Plugin& plugin) {
    const bool clap = plugin.format() == host::PluginFormat::kClap;
    if (is<TapeDelay>(plugin, clap::kOndrelId))
        return {TapeDelay::kParameters, TapeDelay::kNumParams, clap};
    if (is<TapeDelayCI>(plugin, clap::kOndrelLiteId))
        return {TapeDelayCI::kParameters, TapeDelayCI::kNumParams, clap};
    return {};
}

}  // namespace ondrel::render
