#pragma once

#include <cstddef>
#include <cstring>

namespace ondrel {

inline constexpr std::size_t kProgramNameSize = 36;  // 35 characters and the terminator

// Stores a host's program name: up to 35 characters whole, a longer one as its first 34.
// At most kProgramNameSize bytes of the host's text are read, terminated or not.
inline void storeProgramName(char (&stored)[kProgramNameSize], const char* name) {
    const std::size_t length = strnlen(name, kProgramNameSize);
    const std::size_t kept = length < kProgramNameSize ? length : kProgramNameSize - 2;
    std::memcpy(stored, name, kept);
    stored[kept] = 0;
}

}  // namespace ondrel
