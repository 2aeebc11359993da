/*
 * Maps effect records to contexts in a fixed table of atomics, so that lookups need no lock.
 * attachContext stores the context before it publishes the record with release order, and
 * contextOf loads the record with acquire order, so a matching record comes with its context. A
 * thread-local pointer, set by LoadingScope, answers for records not in the table.
 */
#include "HostContext.h"

#include <array>
#include <atomic>

#include "PluginLoadError.h"

namespace ondrel::host {
namespace {

// More effects than any render or test loads at once; a lookup is a short scan of atomics.
constexpr std::size_t kMaxEffects = 64;

struct Slot {
    std::atomic<const vst::AEffect*> record{nullptr};
    std::atomic<HostContext*> context{nullptr};
};

std::array<Slot, kMaxEffects> slots;
thread_local HostContext* loading = nullptr;

}  // namespace

void attachContext(const vst::AEffect* record, HostContext* context) {
    for (Slot& slot : slots) {
        if (slot.record.load(std::memory_order_relaxed) == nullptr) {
            slot.context.store(context, std::memory_order_relaxed);
            slot.record.store(record, std::memory_order_release);
            return;
        }
    }
    throw PluginLoadError("more than " + std::to_string(kMaxEffects) + " effects loaded at once");
}

void detachContext(const vst::AEffect* record) {
    for (Slot& slot : slots) {
        if (slot.record.load(std::memory_order_relaxed) == record) {
            slot.record.store(nullptr, std::memory_order_release);
            return;
        }
    }
}

HostContext* contextOf(const vst::AEffect* record) {
    // Free slots hold a null record, so a null argument would match one and return whatever
    // context it last held.
    if (record) {
        for (const Slot& slot : slots) {
            if (slot.record.load(std::memory_order_acquire) == record) {
                return slot.context.load(std::memory_order_relaxed);
            }
        }
    }
    return loading;
}

LoadingScope::LoadingScope(HostContext* context) { loading = context; }

LoadingScope::~LoadingScope() { loading = nullptr; }

}  // namespace ondrel::host
