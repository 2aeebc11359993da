// A VST 3 class or interface id. Written everywhere as four 32-bit words (32 hex digits); its
// 16 bytes in memory follow COM's GUID layout on Windows and plain big-endian words elsewhere.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>

namespace ondrel::vst3 {

struct Uid {
    char bytes[16];

    static constexpr Uid of(uint32_t w0, uint32_t w1, uint32_t w2, uint32_t w3) {
        Uid uid{};
#ifdef _WIN32
        // W0 little-endian; W1 as its high 16 bits little-endian, then its low 16 bits.
        putLittle(uid.bytes, 0, w0, 4);
        putLittle(uid.bytes, 4, w1 >> 16, 2);
        putLittle(uid.bytes, 6, w1 & 0xFFFF, 2);
#else
        putBig(uid.bytes, 0, w0);
        putBig(uid.bytes, 4, w1);
#endif
        putBig(uid.bytes, 8, w2);
        putBig(uid.bytes, 12, w3);
        return uid;
    }

    // The id of 32 hex digits; an all-zero id when the text is not one.
    static Uid fromHex(const std::string& hex) {
        uint32_t words[4] = {};
        if (hex.size() != 32) return Uid{};
        for (std::size_t i = 0; i < 32; ++i) {
            const char c = hex[i];
            uint32_t digit = 0;
            if (c >= '0' && c <= '9')
                digit = uint32_t(c - '0');
            else if (c >= 'a' && c <= 'f')
                digit = uint32_t(c - 'a' + 10);
            else if (c >= 'A' && c <= 'F')
                digit = uint32_t(c - 'A' + 10);
            else
                return Uid{};
            words[i / 8] = words[i / 8] << 4 | digit;
        }
        return of(words[0], words[1], words[2], words[3]);
    }

    // The 32 upper-case hex digits of W0..W3, as hosts and preset files show the id.
    std::string hex() const {
        static constexpr char kDigits[] = "0123456789ABCDEF";
        std::string text;
        for (int w = 0; w < 4; ++w) {
            const uint32_t word = this->word(w);
            for (int shift = 28; shift >= 0; shift -= 4) text += kDigits[(word >> shift) & 0xF];
        }
        return text;
    }

    uint32_t word(int index) const {
        const auto b = [this](int i) { return uint32_t(uint8_t(bytes[i])); };
#ifdef _WIN32
        if (index == 0) return b(0) | b(1) << 8 | b(2) << 16 | b(3) << 24;
        if (index == 1) return (b(4) | b(5) << 8) << 16 | b(6) | b(7) << 8;
#endif
        const int i = 4 * index;
        return b(i) << 24 | b(i + 1) << 16 | b(i + 2) << 8 | b(i + 3);
    }

    bool matches(const char* other) const {
        return other && std::memcmp(bytes, other, sizeof bytes) == 0;
    }
    void copyTo(char* out) const { std::memcpy(out, bytes, sizeof bytes); }

  private:
    static constexpr void putBig(char* out, int at, uint32_t word) {
        for (int i = 0; i < 4; ++i) out[at + i] = char(uint8_t(word >> (24 - 8 * i)));
    }
    static constexpr void putLittle(char* out, int at, uint32_t word, int size) {
        for (int i = 0; i < size; ++i) out[at + i] = char(uint8_t(word >> (8 * i)));
    }
};

}  // namespace ondrel::vst3
