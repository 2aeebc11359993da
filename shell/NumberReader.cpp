#include "NumberReader.h"

#include <charconv>
#include <cstring>

namespace ondrel {

bool readNumber(const char* text, double& number, const char*& rest) {
    // from_chars takes a minus only; "+6.0 dB" is what the level shows.
    const char* from = text[0] == '+' && text[1] != '-' ? text + 1 : text;
    const std::from_chars_result read = std::from_chars(from, from + std::strlen(from), number);
    if (read.ec != std::errc()) return false;
    rest = read.ptr;
    return true;
}

}  // namespace ondrel
