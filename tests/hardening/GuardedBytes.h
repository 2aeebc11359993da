#pragma once

#include <cstddef>
#include <string>

namespace ondrel::test {

// Bytes placed at the very end of a readable page, followed by an unreadable one: reading one
// byte past them faults at once, in any build.
class GuardedBytes {
  public:
    explicit GuardedBytes(const std::string& bytes);
    ~GuardedBytes();
    GuardedBytes(const GuardedBytes&) = delete;
    GuardedBytes& operator=(const GuardedBytes&) = delete;

    char* data() const { return start; }

  private:
    char* pages;
    std::size_t pageSize;
    char* start;
};

}  // namespace ondrel::test
