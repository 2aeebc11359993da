#include "TextBuilder.h"

#include <cfloat>
#include <charconv>

namespace ondrel {
namespace {

// The longest fixed-point double: a sign, every integer digit of the largest, the point and
// the decimals.
constexpr std::size_t kFixedSize = 1 + (DBL_MAX_10_EXP + 1) + 1 + TextBuilder::kMostDecimals;
constexpr std::size_t kIntegerSize = 12;

}  // namespace

TextBuilder::TextBuilder(char* text, std::size_t size) : buffer(text), size(size) { *buffer = 0; }

TextBuilder& TextBuilder::text(const char* piece) {
    for (; *piece; ++piece) character(*piece);
    return *this;
}

TextBuilder& TextBuilder::integer(int32_t value, NumberLayout layout) {
    char digits[kIntegerSize];
    const std::to_chars_result written = std::to_chars(digits, digits + kIntegerSize, value);
    number(digits, std::size_t(written.ptr - digits), layout);
    return *this;
}

TextBuilder& TextBuilder::fixed(double value, int decimals, NumberLayout layout) {
    char digits[kFixedSize];
    const int precision = decimals < 0 ? 0 : (decimals > kMostDecimals ? kMostDecimals : decimals);
    const std::to_chars_result written =
        std::to_chars(digits, digits + kFixedSize, value, std::chars_format::fixed, precision);
    if (written.ec == std::errc()) number(digits, std::size_t(written.ptr - digits), layout);
    return *this;
}

void TextBuilder::number(const char* digits, std::size_t length, NumberLayout layout) {
    const bool plus = layout.plusSign && digits[0] != '-';
    for (std::size_t shown = length + (plus ? 1 : 0); int(shown) < layout.width; ++shown)
        character(' ');
    if (plus) character('+');
    for (std::size_t i = 0; i < length; ++i) character(digits[i]);
}

// What no longer fits is dropped; the terminator always follows the last character kept.
void TextBuilder::character(char c) {
    if (length + 1 >= size) return;
    buffer[length++] = c;
    buffer[length] = 0;
}

}  // namespace ondrel
