/*
 * Recognises the program's own effects by format and identifier, and hands out their parameter
 * tables for lookup by symbol.
 */
#include "OwnEffects.h"

#include "TapeDelay.h"
#include "TapeDelayCI.h"

namespace ondrel::render {
namespace {

template <class Effect>
bool is(const host::Plugin& plugin) {
    // The id packs four characters, highest byte first: 0x41424344 reads "ABCD".
    const uint32_t id = uint32_t(Effect::kUniqueId);
    const std::string code{char(id >> 24), char(id >> 16), char(id >> 8), char(id)};
    return plugin.format() == host::PluginFormat::kVst2 && plugin.identifier() == code;
}

}  // namespace

// Matches the exact symbol; -1 means there is none, as with an empty table.
int32_t OwnParameters::indexOf(const std::string& symbol) const {
    for (int32_t index = 0; index < count; ++index)
        if (symbol == table[index].symbol) return index;
    return -1;
}

OwnParameters ownParameters(const host::Plugin& plugin) {
    if (is<TapeDelay>(plugin)) return {TapeDelay::kParameters, TapeDelay::kNumParams};
    if (is<TapeDelayCI>(plugin)) return {TapeDelayCI::kParameters, TapeDelayCI::kNumParams};
    return {};
}

}  // namespace ondrel::render
