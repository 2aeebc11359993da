// The fuzzer's bytes read front to back as the values of host calls. Once they run out every
// value reads as zero, so any input is a complete sequence.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace ondrel::fuzz {

class FuzzInput {
  public:
    FuzzInput(const uint8_t* data, std::size_t size) : data(data), size(size) {}

    bool empty() const { return position >= size; }

    template <class T>
    T take() {
        T value{};
        const std::size_t n = position < size ? std::min(sizeof(T), size - position) : 0;
        std::memcpy(&value, data + position, n);
        position += n;
        return value;
    }

    // count bytes, zeros after the end.
    void copyTo(void* out, std::size_t count) {
        if (count == 0) return;
        const std::size_t n = position < size ? std::min(count, size - position) : 0;
        std::memcpy(out, data + position, n);
        std::memset(static_cast<char*>(out) + n, 0, count - n);
        position += n;
    }

  private:
    const uint8_t* data;
    std::size_t size;
    std::size_t position = 0;
};

}  // namespace ondrel::fuzz
