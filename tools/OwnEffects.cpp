#include "OwnEffects.h"

#include "ClassId.h"
#include "TapeDelay.h"
#include "TapeDelayCI.h"

namespace ondrel::render {
namespace {

// The VST 2 build by its unique id, the VST 3 one by the class id derived from it and the name.
template <class Effect>
bool is(const host::Plugin& plugin, const char* name) {
    const uint32_t id = uint32_t(Effect::kUniqueId);
    switch (plugin.format()) {
        case host::PluginFormat::kVst2:
            return plugin.identifier() ==
                   std::string{char(id >> 24), char(id >> 16), char(id >> 8), char(id)};
        case host::PluginFormat::kVst3:
            return plugin.identifier() ==
                   vst3::vst2CompatibleClassId(vst3::ClassRole::kComponent, Effect::kUniqueId, name)
                       .hex();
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

OwnParameters ownParameters(const host::Plugin& plugin) {
    if (is<TapeDelay>(plugin, "Ondrel")) return {TapeDelay::kParameters, TapeDelay::kNumParams};
    if (is<TapeDelayCI>(plugin, "OndrelLite"))
        return {TapeDelayCI::kParameters, TapeDelayCI::kNumParams};
    return {};
}

}  // namespace ondrel::render
