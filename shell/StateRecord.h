// An effect's saved state, format-neutral: the VST3 and CLAP bindings hand the host's stream to
// readState and write what writeState gives. Main thread only: both allocate.
//
// Our record, all integers and floats little-endian:
//   "OndS", version (uint32, 1), the effect's unique id (int32), the number of values (uint32),
//   each value by parameter index (float32), bypass (uint8, 0 or 1).
// readState also takes what a VST 2 host saved for the same effect, big-endian: a program
// ("CcnK" ... "FxCk") or a bank ("CcnK" ... "FxBk", whose current program is taken).
#pragma once

#include <cstdint>
#include <vector>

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
    std::vector<float> values;  // by parameter index
    bool bypass = false;
};

inline constexpr uint32_t kStateRecordVersion = 1;

std::vector<uint8_t> writeState(int32_t uniqueId, const EffectState& state);

// True when the source holds a state of the effect with this unique id and numParams values:
// our record of a version up to ours, or a VST 2 program or bank, every value finite. False
// leaves state as it was.
bool readState(ByteSource& source, int32_t uniqueId, int32_t numParams, EffectState& state);

// The same for bytes already in memory.
bool readState(const uint8_t* bytes, std::size_t size, int32_t uniqueId, int32_t numParams,
               EffectState& state);

}  // namespace ondrel
