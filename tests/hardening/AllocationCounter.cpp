/*
 * Counts heap allocations and frees between startCounting and stopCounting. Reports arrive through
 * noteAllocation and noteFree, from the sanitizer's hooks when AddressSanitizer is on, and are
 * ignored while the shared flag is down. The counters are atomic because reports may come from
 * several threads.
 */
#include "AllocationCounter.h"

#include <atomic>

#if defined(__SANITIZE_ADDRESS__)
#define ONDREL_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ONDREL_ADDRESS_SANITIZER 1
#endif
#endif

#ifdef ONDREL_ADDRESS_SANITIZER
#include <sanitizer/allocator_interface.h>
#endif

namespace ondrel::test::allocations {
namespace {

std::atomic<bool> counting{false};
std::atomic<std::size_t> allocationCount{0};
std::atomic<std::size_t> freeCount{0};

}  // namespace

void noteAllocation() {
    if (counting.load(std::memory_order_relaxed)) ++allocationCount;
}

void noteFree(const volatile void* p) {
    // Freeing null releases nothing, so counting it would upset the balance with allocations.
    if (p && counting.load(std::memory_order_relaxed)) ++freeCount;
}

void startCounting() {
    allocationCount = 0;
    freeCount = 0;
    counting = true;
}

Counts stopCounting() {
    counting = false;
    return {allocationCount.load(), freeCount.load()};
}

#ifdef ONDREL_ADDRESS_SANITIZER

// The sanitizer owns malloc; it reports every allocation and free to these hooks.
namespace {

void mallocHook(const volatile void*, std::size_t) { noteAllocation(); }
void freeHook(const volatile void* p) { noteFree(p); }

// Initialised at program start, so the hooks are in place before main runs.
[[maybe_unused]] const bool hooksInstalled =
    __sanitizer_install_malloc_and_free_hooks(mallocHook, freeHook);

}  // namespace

#endif

}  // namespace ondrel::test::allocations
