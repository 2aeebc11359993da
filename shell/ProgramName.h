// Program names, which hosts set and read from any thread.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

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

// One name per program, kept in atomic words: a rename on one thread while another reads can
// at worst give the reader a mix of the two names, always terminated, never a data race.
template <int32_t NumPrograms>
class ProgramNames {
  public:
    ProgramNames() {
        for (int32_t program = 0; program < NumPrograms; ++program) set(program, "Default");
    }

    void set(int32_t program, const char* name) {
        char stored[kWords * sizeof(uint64_t)] = {};
        storeProgramName(reinterpret_cast<char(&)[kProgramNameSize]>(stored), name);
        for (std::size_t w = 0; w < kWords; ++w) {
            uint64_t word;
            std::memcpy(&word, stored + w * sizeof word, sizeof word);
            words[program][w].store(word, std::memory_order_relaxed);
        }
    }

    void get(int32_t program, char (&name)[kProgramNameSize]) const {
        char loaded[kWords * sizeof(uint64_t)];
        for (std::size_t w = 0; w < kWords; ++w) {
            const uint64_t word = words[program][w].load(std::memory_order_relaxed);
            std::memcpy(loaded + w * sizeof word, &word, sizeof word);
        }
        std::memcpy(name, loaded, kProgramNameSize - 1);
        name[kProgramNameSize - 1] = 0;
    }

    std::string get(int32_t program) const {
        char name[kProgramNameSize];
        get(program, name);
        return name;
    }

  private:
    static constexpr std::size_t kWords = (kProgramNameSize + 7) / 8;
    std::atomic<uint64_t> words[NumPrograms][kWords];
};

}  // namespace ondrel
