#include "OwnEffects.h"

#include "ClapIds.h"
#include "ClassId.h"
#include "TapeDelay.h"
#include "TapeDelayCI.h"
#include "Vst3Grid.h"

namespace ondrel::render {
namespace {

// The VST 2 build by its unique id, the VST 3 one by the class id derived from it and the name.
template <class Effect>
bool is(const host::Plugin& plugin, const char* name, const char* clapId) {
    const uint32_t id = uint32_t(Effect::kUniqueId);
    switch (plugin.format()) {
        case host::PluginFormat::kVst2:
            return plugin.identifier() ==
                   std::string{char(id >> 24), char(id >> 16), char(id >> 8), char(id)};
        case host::PluginFormat::kVst3:
            return plugin.identifier() ==
                   vst3::vst2CompatibleClassId(vst3::ClassRole::kComponent, Effect::kUniqueId, name)
                       .hex();
        case host::PluginFormat::kClap:
            return plugin.identifier() == clapId;
        default:
            return false;
    }
}

}  // namespace

// Matches the exact symbol; -1 means there is none, as with an empty table.
int32_t OwnParameters::indexOf(const std::string& symbol) const {
    for (int32_t index = 0; index < count; ++index)
        if (symbol == table[index].symbol) return index;
    return -1;
}

// VST 3 and the host's CLAP values share a grid: setting k of S + 1 at k / S.
float OwnParameters::hostValue(int32_t index, float value) const {
    if (format == host::PluginFormat::kVst2 || index >= count) return value;
    return float(vst3::hostValue(table[index], value));
}

float OwnParameters::tableValue(int32_t index, float value) const {
    if (format == host::PluginFormat::kVst2 || index >= count || !table[index].isStepped())
        return value;
    const ParameterDescription& parameter = table[index];
    float setting = value;
    vst3::effectValue(parameter, value, setting);
    // The host's value itself where the table reads it as the same setting.
    return parameter.stepOf(value) == parameter.stepOf(setting) ? value : setting;
}

OwnParameters ownParameters(const host::Plugin& plugin) {
    const host::PluginFormat format = plugin.format();
    if (is<TapeDelay>(plugin, "Ondrel", clap::kOndrelId))
        return {TapeDelay::kParameters, TapeDelay::kNumParams, &TapeDelay::kDescription, format};
    if (is<TapeDelayCI>(plugin, "OndrelLite", clap::kOndrelLiteId))
        return {TapeDelayCI::kParameters, TapeDelayCI::kNumParams, &TapeDelayCI::kDescription,
                format};
    return {};
}

}  // namespace ondrel::render
