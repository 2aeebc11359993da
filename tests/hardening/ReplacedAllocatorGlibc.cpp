// Replaces glibc's allocator for the whole program; glibc's own allocator does the work.
// operator new and the C library's internal allocations come through here. Not built under
// AddressSanitizer, which owns malloc and reports through its hooks instead.
#include <cerrno>
#include <cstddef>

#include "AllocationCounter.h"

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
