// Texts for hosts, written piece by piece into the host's buffer exactly as printf writes them
// in the "C" locale, whatever locale the host has set: a number always has a '.'. What does not
// fit is cut, as snprintf cuts it, and the terminator is always written. No allocation, lock or
// system call, so the text operations may run beside the audio.
#pragma once

#include <cstddef>
#include <cstdint>

namespace ondrel {

// How a number is set: '+' before one without a minus ("%+.1f"), and blanks before it up to a
// width that counts the sign ("%2.0f").
struct NumberLayout {
    bool plusSign;
    int width;
};

inline constexpr NumberLayout kPlainNumber{false, 0};
inline constexpr NumberLayout kSignedNumber{true, 0};
constexpr NumberLayout paddedTo(int width) { return {false, width}; }

class TextBuilder {
  public:
    // The most decimals fixed() writes; a call for more gets this many.
    static constexpr int kMostDecimals = 17;

    // size counts the terminator and is at least 1; the text starts empty.
    TextBuilder(char* text, std::size_t size);

    TextBuilder& text(const char* piece);
    // As "%d".
    TextBuilder& integer(int32_t value, NumberLayout layout = kPlainNumber);
    // As "%.Nf" for N decimals: the nearest such number, a tie to the even last digit; inf and
    // nan as glibc's printf writes them, a negative NaN as "-nan" on every platform.
    TextBuilder& fixed(double value, int decimals, NumberLayout layout = kPlainNumber);

  private:
    void number(const char* digits, std::size_t length, NumberLayout layout);
    void character(char c);

    char* buffer;
    std::size_t size;
    std::size_t length = 0;
};

}  // namespace ondrel
