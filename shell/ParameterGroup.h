// Parameter values that host calls may set from several threads at once, and the values
// computed from them together.
#pragma once

#include <atomic>
#include <cstdint>

namespace ondrel {

// A value as the host last set it; any thread may store or read it at any time.
class StoredValue {
  public:
    explicit StoredValue(float initial) : value(initial) {}

    float get() const { return value.load(std::memory_order_relaxed); }
    void set(float v) { value.store(v, std::memory_order_relaxed); }
    // Stores v and answers the value it replaced.
    float exchange(float v) { return value.exchange(v, std::memory_order_relaxed); }

  private:
    static_assert(std::atomic<float>::is_always_lock_free);
    std::atomic<float> value;
};

// Values derived from several stored values at once, such as a line's gains from its level
// and its position. A caller stores its value and then calls changed(recompute), which runs
// recompute until one run saw no other change of the group begin. That run read the last
// stored values; a run that overlapped it either read the same and wrote the same, or belongs
// to a caller that runs again. So the derived values end as the last stored values give them,
// with no lock and no caller waiting for another's work.
// recompute must read only stored values and what never changes, and write every derived
// value it owns, whatever the inputs: two runs on the same values then write the same.
class ParameterGroup {
  public:
    template <class Recompute>
    void changed(Recompute&& recompute) {
        // Every change is a step of the counter; a run is current if none came in meanwhile.
        uint32_t seen = changes.fetch_add(1, std::memory_order_acq_rel) + 1;
        do {
            recompute();
        } while (!changes.compare_exchange_strong(seen, seen, std::memory_order_acq_rel,
                                                  std::memory_order_acquire));
    }

  private:
    std::atomic<uint32_t> changes{0};
};

}  // namespace ondrel
