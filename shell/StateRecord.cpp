/*
 * Turns an effect's values and bypass into a byte record and reads them back, from that record or
 * from a VST 2 program or bank. The leading tags choose the reader, which checks the effect id,
 * the sizes and the counts and rejects values that are not finite. Results build up in a local
 * state that replaces the caller's only on success, so a failed read leaves the caller's as it
 * was. Numbers are little-endian in the record and big-endian in the VST 2 forms.
 */
#include "StateRecord.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>

namespace ondrel {

namespace {

constexpr char kRecordMagic[4] = {'O', 'n', 'd', 'S'};
constexpr std::size_t kRecordHeaderSize = 16;
// A VST 2 program: "CcnK", size, "FxCk", version, id, effect version, count, a 28-byte name.
constexpr std::size_t kProgramHeaderSize = 56;
// A VST 2 bank: "CcnK", size, "FxBk", version, id, effect version, count, 128 bytes of which a
// version 2 bank's first four hold the current program.
constexpr std::size_t kBankHeaderSize = 156;
// Far more than any state of ours, a bank of 32 programs included: a stream that goes on is not
// read to its end.
constexpr std::size_t kMaxStateSize = 1 << 16;

uint32_t littleEndian32(const uint8_t* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

uint32_t bigEndian32(const uint8_t* p) {
    // Each byte is widened before its shift, because a byte of 0x80 or more shifted by 24 would
    // not fit an int. The bytes 3F 80 00 00 give 0x3F800000, which floatOfBits turns into 1.0.
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | uint32_t(p[3]);
}

float floatOfBits(uint32_t bits) {
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

void putLittleEndian32(std::vector<uint8_t>& out, uint32_t value) {
    for (int shift = 0; shift < 32; shift += 8) out.push_back(uint8_t(value >> shift));
}

bool hasTag(const uint8_t* p, const char (&tag)[5]) { return std::memcmp(p, tag, 4) == 0; }

// Reads count big- or little-endian floats; false if any is not finite.
template <uint32_t (*Decode)(const uint8_t*)>
bool readValues(const uint8_t* p, int32_t count, std::vector<float>& values) {
    values.resize(std::size_t(count));
    for (int32_t i = 0; i < count; ++i) {
        values[std::size_t(i)] = floatOfBits(Decode(p + 4 * i));
        if (!std::isfinite(values[std::size_t(i)])) return false;
    }
    return true;
}

uint16_t littleEndian16(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }

// Every parameter at its default, for the values a record lacks.
std::vector<float> defaults(const EffectDescription& effect) {
    std::vector<float> values;
    for (int32_t i = 0; i < effect.numParameters; ++i)
        values.push_back(effect.parameters[i].defaultValue);
    return values;
}

bool readRecord(const uint8_t* bytes, std::size_t size, const EffectDescription& effect,
                EffectState& state) {
    // The tag is followed by the major version at 4, the minor at 6, the effect id at 8, the count
    // at 12, the values from 16 and one bypass byte. The minor version is not compared, and bytes
    // after the bypass are ignored.
    if (size < kRecordHeaderSize || littleEndian16(bytes + 4) != kStateMajorVersion ||
        int32_t(littleEndian32(bytes + 8)) != effect.uniqueId)
        return false;
    const uint32_t count = littleEndian32(bytes + 12);
    // Dividing the room left, instead of multiplying the count, rules out overflow. A 29-byte
    // record has 13 bytes after its header, so a count of 3 passes and puts the bypass byte at 28.
    if (count > (size - kRecordHeaderSize) / 4) return false;
    const std::size_t valuesEnd = kRecordHeaderSize + 4 * std::size_t(count);
    if (size < valuesEnd + 1 || bytes[valuesEnd] > 1) return false;
    std::vector<float> stored;
    if (!readValues<littleEndian32>(bytes + kRecordHeaderSize, int32_t(count), stored))
        return false;
    state.values = defaults(effect);
    // A shorter record leaves defaults for the parameters it lacks; surplus values of a longer one
    // are dropped.
    std::copy_n(stored.begin(), std::min<std::size_t>(stored.size(), state.values.size()),
                state.values.begin());
    state.bypass = bytes[valuesEnd] == 1;
    return true;
}

// A VST 2 program at bytes; its size in programSize.
bool readProgram(const uint8_t* bytes, std::size_t size, int32_t uniqueId, int32_t numParams,
                 std::vector<float>& values, std::size_t& programSize) {
    if (size < kProgramHeaderSize || !hasTag(bytes, "CcnK") || !hasTag(bytes + 8, "FxCk") ||
        int32_t(bigEndian32(bytes + 16)) != uniqueId ||
        bigEndian32(bytes + 24) != uint32_t(numParams))
        return false;
    programSize = kProgramHeaderSize + 4 * std::size_t(numParams);
    return size >= programSize &&
           readValues<bigEndian32>(bytes + kProgramHeaderSize, numParams, values);
}

// A VST 2 bank: every program must be whole and finite; the current one is taken.
bool readBank(const uint8_t* bytes, std::size_t size, int32_t uniqueId, int32_t numParams,
              std::vector<float>& values) {
    if (size < kBankHeaderSize || int32_t(bigEndian32(bytes + 16)) != uniqueId) return false;
    const uint32_t numPrograms = bigEndian32(bytes + 24);
    if (numPrograms == 0 || numPrograms > size / kProgramHeaderSize) return false;
    const uint32_t current = bigEndian32(bytes + 12) >= 2 ? bigEndian32(bytes + 28) : 0;
    std::size_t offset = kBankHeaderSize;
    std::vector<float> program;
    // readProgram succeeds only if the program fits in what is left, so offset never passes size
    // and size - offset cannot wrap.
    for (uint32_t p = 0; p < numPrograms; ++p) {
        std::size_t programSize = 0;
        if (!readProgram(bytes + offset, size - offset, uniqueId, numParams, program, programSize))
            return false;
        // A current index out of range falls back to the first program: with 4 programs and a
        // current of 9, program 0 is taken.
        if (p == current || (p == 0 && current >= numPrograms)) values = program;
        offset += programSize;
    }
    return true;
}

}  // namespace

std::vector<uint8_t> writeState(const EffectDescription& effect, const EffectState& state) {
    std::vector<uint8_t> out(std::begin(kRecordMagic), std::end(kRecordMagic));
    // The major version fills the low half, so it is written first, at bytes 4 and 5, where
    // readRecord looks for it.
    putLittleEndian32(out, uint32_t(kStateMajorVersion) | uint32_t(kStateMinorVersion) << 16);
    putLittleEndian32(out, uint32_t(effect.uniqueId));
    putLittleEndian32(out, uint32_t(state.values.size()));
    for (float value : state.values) {
        uint32_t bits;
        std::memcpy(&bits, &value, sizeof bits);
        putLittleEndian32(out, bits);
    }
    out.push_back(state.bypass ? 1 : 0);
    return out;
}

bool readState(const uint8_t* bytes, std::size_t size, const EffectDescription& effect,
               EffectState& state) {
    // The second tag ends at byte 12, so the comparisons below stay in bounds.
    if (size < 12) return false;
    const int32_t numVst2 = effect.numVst2Parameters;
    EffectState read;
    bool ok = false;
    if (std::memcmp(bytes, kRecordMagic, 4) == 0) {
        ok = readRecord(bytes, size, effect, read);
    } else if (hasTag(bytes, "CcnK") && hasTag(bytes + 8, "FxCk")) {
        std::size_t programSize = 0;
        ok = readProgram(bytes, size, effect.uniqueId, numVst2, read.values, programSize);
    } else if (hasTag(bytes, "CcnK") && hasTag(bytes + 8, "FxBk")) {
        ok = readBank(bytes, size, effect.uniqueId, numVst2, read.values);
    }
    if (!ok) return false;
    // A VST 2 preset holds the VST 2 parameters alone.
    if (read.values.size() < std::size_t(effect.numParameters)) {
        // With 10 VST 2 parameters out of 12, values 0 to 9 come from the preset while 10 and 11
        // stay at their defaults.
        std::vector<float> values = defaults(effect);
        std::copy(read.values.begin(), read.values.end(), values.begin());
        read.values = std::move(values);
    }
    state = std::move(read);
    return true;
}

bool readState(ByteSource& source, const EffectDescription& effect, EffectState& state) {
    std::vector<uint8_t> bytes(kMaxStateSize);
    std::size_t size = 0;
    while (size < bytes.size()) {
        const int64_t got = source.read(bytes.data() + size, int64_t(bytes.size() - size));
        // The end of the stream and an error stop the loop alike; a record cut short then fails
        // the size checks.
        if (got <= 0) break;
        // The cap keeps a source that reports more than it was asked for from pushing size past
        // the buffer.
        size += std::min(std::size_t(got), bytes.size() - size);
    }
    return readState(bytes.data(), size, effect, state);
}

}  // namespace ondrel
