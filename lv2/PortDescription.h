// How the parameters of one effect appear as LV2 control ports: only what the VST interface
// does not say (symbols, which parameters count steps, where the scale points go). Names,
// ranges, defaults and every label are read from the effect itself.
#pragma once

#include <cstdint>
#include <initializer_list>

namespace ondrel::lv2 {

enum class PortKind : uint8_t {
    kNormalised,   // the effect's own value 0..1, passed on unchanged
    kInteger,      // one whole number per step, the number the effect displays
    kEnumeration,  // one labelled value per step, counting from 0
};

enum class PortUnit : uint8_t { kNone, kBeatsPerMinute };

struct PortDescription {
    static constexpr int kMaxFixedPoints = 4;
    static constexpr int32_t kNoParameter = -1;

    const char* symbol = nullptr;
    PortKind kind = PortKind::kNormalised;
    PortUnit unit = PortUnit::kNone;
    // Normalised ports: the values whose display texts label the port's scale points.
    float fixedPoints[kMaxFixedPoints] = {};
    int numFixedPoints = 0;
    // The parameter set to 1.0 first so that this one's display shows its value; an LFO's
    // wave and speed read only while its line auto-pans.
    int32_t revealedBy = kNoParameter;
};

constexpr PortDescription normalised(const char* symbol, std::initializer_list<float> fixedPoints,
                                     PortUnit unit = PortUnit::kNone) {
    PortDescription port{symbol, PortKind::kNormalised, unit};
    for (float point : fixedPoints) port.fixedPoints[port.numFixedPoints++] = point;
    return port;
}

constexpr PortDescription integer(const char* symbol, PortUnit unit = PortUnit::kNone,
                                  int32_t revealedBy = PortDescription::kNoParameter) {
    return PortDescription{symbol, PortKind::kInteger, unit, {}, 0, revealedBy};
}

constexpr PortDescription enumeration(const char* symbol,
                                      int32_t revealedBy = PortDescription::kNoParameter) {
    return PortDescription{symbol, PortKind::kEnumeration, PortUnit::kNone, {}, 0, revealedBy};
}

}  // namespace ondrel::lv2
