// An effect's saved state, format-neutral (PluginCore reads and writes it for every format).
// Main thread only: both directions allocate.
//
// Our record, all integers and floats little-endian:
//   "OndS", major version (uint16), minor version (uint16), the effect's unique id (int32), the
//   number of values (uint32), each value in the parameters' storage order (float32), bypass
//   (uint8, 0 or 1), then whatever fields a later minor version appends.
// Version 1.0 (written as the uint32 1) held exactly the parameters of 1.0.0. Every reader takes
// any earlier record: a parameter the record lacks takes its default, values and fields it does
// not know are skipped. A truncated record, a value that is not finite, a bypass other than 0 or
// 1, another effect's record or another major version is refused.
// readState also takes what a VST 2 host saved for the same effect, big-endian: a program
// ("CcnK" ... "FxCk") or a bank ("CcnK" ... "FxBk", whose current program is taken), of the
// VST 2 parameters; the others take their defaults.
#pragma once

#include <cstdint>
#include <vector>

#include "EffectDescription.h"

namespace ondrel {

// Where a state is read from. read copies up to size bytes into buffer and answers how many it
// copied: fewer than asked is not the end, 0 (or less) is.
class ByteSource {
  public:
    virtual int64_t read(void* buffer, int64_t size) = 0;

  protected:
    ~ByteSource() = default;
};

struct EffectState {
    std::vector<float> values;  // in storage order, one per parameter of the effect
    bool bypass = false;
};

inline constexpr uint16_t kStateMajorVersion = 1;
inline constexpr uint16_t kStateMinorVersion = 1;

std::vector<uint8_t> writeState(const EffectDescription& effect, const EffectState& state);

// True when the source holds a state of the effect: our record or a VST 2 program or bank, as
// above. state then holds a value for every parameter. False leaves state as it was.
bool readState(ByteSource& source, const EffectDescription& effect, EffectState& state);

// The same for bytes already in memory.
bool readState(const uint8_t* bytes, std::size_t size, const EffectDescription& effect,
               EffectState& state);

}  // namespace ondrel
