#include "AllocationCounter.h"

#include <atomic>
#include <cerrno>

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

void noteAllocation() {
    if (counting.load(std::memory_order_relaxed)) ++allocationCount;
}

void noteFree(const volatile void* p) {
    if (p && counting.load(std::memory_order_relaxed)) ++freeCount;
}

}  // namespace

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

[[maybe_unused]] const bool hooksInstalled =
    __sanitizer_install_malloc_and_free_hooks(mallocHook, freeHook);

}  // namespace

#endif

}  // namespace ondrel::test::allocations

#ifndef ONDREL_ADDRESS_SANITIZER

// Replaces the C library's allocator for the whole program; the C library's own allocator
// does the work. operator new and the C library's internal allocations come through here.
extern "C" {

void* __libc_malloc(std::size_t size);
void* __libc_calloc(std::size_t count, std::size_t size);
void* __libc_realloc(void* p, std::size_t size);
void* __libc_memalign(std::size_t alignment, std::size_t size);
void __libc_free(void* p);

using ondrel::test::allocations::noteAllocation;
using ondrel::test::allocations::noteFree;

void* malloc(std::size_t size) {
    noteAllocation();
    return __libc_malloc(size);
}

void* calloc(std::size_t count, std::size_t size) {
    noteAllocation();
    return __libc_calloc(count, size);
}

void* realloc(void* p, std::size_t size) {
    noteAllocation();
    return __libc_realloc(p, size);
}

void* memalign(std::size_t alignment, std::size_t size) {
    noteAllocation();
    return __libc_memalign(alignment, size);
}

void* aligned_alloc(std::size_t alignment, std::size_t size) { return memalign(alignment, size); }

int posix_memalign(void** result, std::size_t alignment, std::size_t size) {
    void* p = memalign(alignment, size);
    if (!p) return ENOMEM;
    *result = p;
    return 0;
}

void free(void* p) {
    noteFree(p);
    __libc_free(p);
}

}  // extern "C"

#endif
