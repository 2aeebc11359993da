// Our class ids follow the rule by which VST 3 hosts derive one from a VST 2 plug-in, so that a
// project saved with the VST 2 build finds the VST 3 one: "VST" (or "VSE" for a separate
// controller), the VST 2 unique id, then the first 9 bytes of the name in lower case,
// zero-padded. These ids never change.
#pragma once

#include <cstdint>

#include "Vst3Uid.h"

namespace ondrel::vst3 {

enum class ClassRole { kComponent, kController };

constexpr Uid vst2CompatibleClassId(ClassRole role, int32_t uniqueId, const char* name) {
    uint8_t bytes[16] = {'V', 'S', role == ClassRole::kComponent ? uint8_t('T') : uint8_t('E')};
    for (int i = 0; i < 4; ++i) bytes[3 + i] = uint8_t(uint32_t(uniqueId) >> (24 - 8 * i));
    for (int i = 0; i < 9 && name[i]; ++i) {
        const char c = name[i];
        bytes[7 + i] = uint8_t(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    }
    const auto word = [&bytes](int w) {
        return uint32_t(bytes[4 * w]) << 24 | uint32_t(bytes[4 * w + 1]) << 16 |
               uint32_t(bytes[4 * w + 2]) << 8 | uint32_t(bytes[4 * w + 3]);
    };
    return Uid::of(word(0), word(1), word(2), word(3));
}

}  // namespace ondrel::vst3
