#pragma once

#include <cstddef>

namespace ondrel {

// Every text the effects hand to a host is at most 11 characters and the terminator, even for
// values outside the host's range: the mappings clamp before formatting.
inline constexpr std::size_t kHostTextSize = 12;

// printf into the host's buffer, never more than size bytes with the terminator.
void formatHostText(char* text, std::size_t size, const char* format, ...)
    __attribute__((format(printf, 3, 4)));

}  // namespace ondrel
