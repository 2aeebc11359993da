// The edits made in the plug-in's own window, on their way from the main thread to the thread
// that processes: there each becomes the host's output event, and a value also the core's
// change, as a host's change would be. One writer (the main thread) and one reader (process,
// or flush: never both at once); no lock, no allocation.
#pragma once

#include <atomic>
#include <cstdint>

namespace ondrel::clap {

template <int32_t Parameters>
class EditQueue {
  public:
    enum class Kind : uint8_t { kBegin, kValue, kEnd };
    struct Edit {
        Kind kind;
        int32_t position;
        float value;  // the effect's, for kValue
    };

    // Main thread. A gesture begins only with room for a value and its end, and a value only
    // with room for the end, so that every begin that is sent has its end; what finds no room
    // is dropped.
    void push(Kind kind, int32_t position, float value = 0.0f) {
        if (position < 0 || position >= Parameters) return;
        const uint32_t next = written.load(std::memory_order_relaxed);
        const uint32_t free = kCapacity - (next - read.load(std::memory_order_acquire));
        switch (kind) {
            case Kind::kBegin:
                dropped[position] = free < 3;
                if (dropped[position]) return;
                break;
            case Kind::kValue:
                if (dropped[position] || free < 2) return;
                break;
            case Kind::kEnd:
                if (dropped[position] || free < 1) return;
                break;
        }
        waiting[position].fetch_add(1, std::memory_order_relaxed);
        edits[next % kCapacity] = Edit{kind, position, value};
        written.store(next + 1, std::memory_order_release);
    }

    // Main thread: edits of the position not yet taken.
    bool isWaiting(int32_t position) const {
        return waiting[position].load(std::memory_order_acquire) > 0;
    }

    // The reader: hands every edit so far to take, in order.
    template <class Take>
    void drain(Take&& take) {
        const uint32_t end = written.load(std::memory_order_acquire);
        uint32_t at = read.load(std::memory_order_relaxed);
        for (; at != end; ++at) {
            const Edit edit = edits[at % kCapacity];
            take(edit);
            waiting[edit.position].fetch_sub(1, std::memory_order_release);
        }
        read.store(at, std::memory_order_release);
    }

  private:
    static constexpr uint32_t kCapacity = 1024;  // a power of two: the counters wrap with it

    Edit edits[kCapacity] = {};
    std::atomic<uint32_t> written{0};
    std::atomic<uint32_t> read{0};
    std::atomic<int32_t> waiting[Parameters] = {};
    bool dropped[Parameters] = {};  // the writer's: the open gesture found no room
};

}  // namespace ondrel::clap
