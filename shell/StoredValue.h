// A parameter value that host calls may store from one thread while others read it.
#pragma once

#include <atomic>

namespace ondrel {

// A value as the host last set it; any thread may store or read it at any time.
class StoredValue {
  public:
    StoredValue() : value(0.0f) {}
    explicit StoredValue(float initial) : value(initial) {}

    float get() const { return value.load(std::memory_order_relaxed); }
    void set(float v) { value.store(v, std::memory_order_relaxed); }

  private:
    static_assert(std::atomic<float>::is_always_lock_free);
    std::atomic<float> value;
};

}  // namespace ondrel
