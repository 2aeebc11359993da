// VST 2 programs ("CcnK" ... "FxCk") and banks ("CcnK" ... "FxBk") of parameter values, as VST 2
// hosts save them: big-endian throughout.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace ondrel::testing {

// A negative count writes the true number of values. Any other is written as it stands, while the
// values and the size field still follow values, so a header can be made to disagree with its
// contents.
struct Vst2Program {
    int32_t uniqueId;
    std::vector<float> values;
    const char* magic = "FxCk";
    int32_t count = -1;  // the number written; -1: values.size()
};

inline void putBigEndian(std::vector<uint8_t>& out, uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(uint8_t(value >> shift));
}

inline void putTag(std::vector<uint8_t>& out, const char* tag) {
    for (int i = 0; i < 4; ++i) out.push_back(uint8_t(tag[i]));
}

inline std::vector<uint8_t> fxp(const Vst2Program& program) {
    std::vector<uint8_t> out;
    putTag(out, "CcnK");
    // Counts what follows the first 8 bytes: two values give 56 in a program of 64 bytes.
    putBigEndian(out, uint32_t(48 + 4 * program.values.size()));
    putTag(out, program.magic);
    putBigEndian(out, 1);
    putBigEndian(out, uint32_t(program.uniqueId));
    putBigEndian(out, 1);
    putBigEndian(out, uint32_t(program.count < 0 ? int32_t(program.values.size()) : program.count));
    std::string name = "Program";
    name.resize(28, '\0');
    for (char c : name) out.push_back(uint8_t(c));
    for (float v : program.values) {
        uint32_t bits;
        // Taking the float's bits as an integer lets putBigEndian set their order.
        std::memcpy(&bits, &v, sizeof bits);
        putBigEndian(out, bits);
    }
    return out;
}

// A bank of the programs; version 2 names the current one.
inline std::vector<uint8_t> fxb(int32_t uniqueId, const std::vector<Vst2Program>& programs,
                                uint32_t version, uint32_t current) {
    // The programs are built first because the bank's size field, which precedes them, needs their
    // total length.
    std::vector<uint8_t> body;
    for (const auto& p : programs) {
        const auto bytes = fxp(p);
        body.insert(body.end(), bytes.begin(), bytes.end());
    }
    std::vector<uint8_t> out;
    putTag(out, "CcnK");
    // Two programs of three values take 68 bytes each, so the field says 284 and the bank is 292
    // bytes long.
    putBigEndian(out, uint32_t(148 + body.size()));
    putTag(out, "FxBk");
    putBigEndian(out, version);
    putBigEndian(out, uint32_t(uniqueId));
    putBigEndian(out, 1);
    putBigEndian(out, uint32_t(programs.size()));
    // A version 1 bank gets 0 here, whatever current says.
    putBigEndian(out, version >= 2 ? current : 0);
    out.resize(out.size() + 124, 0);
    out.insert(out.end(), body.begin(), body.end());
    return out;
}

}  // namespace ondrel::testing
