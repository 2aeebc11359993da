// Replaces the C runtime's allocator for the whole program with the process heap, reporting to
// the counter. The runtime is a DLL here, so only what is linked into the program comes through:
// malloc and its relatives, strdup, operator new (plain through malloc; the aligned forms, which
// the C++ runtime would hand to the DLL, replaced below) and MinGW's printf family.
#include <windows.h>

#include <cstdint>
#include <cstring>
#include <new>

#include "AllocationCounter.h"

namespace {

using ondrel::test::allocations::noteAllocation;
using ondrel::test::allocations::noteFree;

// Asked every time: a static guard could itself allocate.
HANDLE heap() { return GetProcessHeap(); }

// An aligned block keeps the address the heap gave just below the one it hands out.
void* allocateAligned(std::size_t size, std::size_t alignment) {
    noteAllocation();
    char* raw = static_cast<char*>(HeapAlloc(heap(), 0, size + alignment + sizeof(void*)));
    if (!raw) return nullptr;
    const auto first = reinterpret_cast<std::uintptr_t>(raw + sizeof(void*));
    void** aligned = reinterpret_cast<void**>((first + alignment - 1) & ~(alignment - 1));
    aligned[-1] = raw;
    return aligned;
}

void freeAligned(void* p) {
    noteFree(p);
    if (p) HeapFree(heap(), 0, static_cast<void**>(p)[-1]);
}

void* allocateAlignedOrThrow(std::size_t size, std::align_val_t alignment) {
    void* p = allocateAligned(size ? size : 1, std::size_t(alignment));
    if (!p) throw std::bad_alloc();
    return p;
}

}  // namespace

extern "C" {

void* malloc(std::size_t size) {
    noteAllocation();
    return HeapAlloc(heap(), 0, size ? size : 1);
}

void* calloc(std::size_t count, std::size_t size) {
    noteAllocation();
    if (size && count > SIZE_MAX / size) return nullptr;
    const std::size_t bytes = count * size;
    return HeapAlloc(heap(), HEAP_ZERO_MEMORY, bytes ? bytes : 1);
}

void* realloc(void* p, std::size_t size) {
    noteAllocation();
    if (!p) return HeapAlloc(heap(), 0, size ? size : 1);
    return HeapReAlloc(heap(), 0, p, size ? size : 1);
}

void free(void* p) {
    noteFree(p);
    if (p) HeapFree(heap(), 0, p);
}

char* strdup(const char* text) {
    const std::size_t size = std::strlen(text) + 1;
    char* copy = static_cast<char*>(malloc(size));
    if (copy) std::memcpy(copy, text, size);
    return copy;
}

}  // extern "C"

void* operator new(std::size_t size, std::align_val_t alignment) {
    return allocateAlignedOrThrow(size, alignment);
}
void* operator new[](std::size_t size, std::align_val_t alignment) {
    return allocateAlignedOrThrow(size, alignment);
}
void* operator new(std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
    return allocateAligned(size ? size : 1, std::size_t(alignment));
}
void* operator new[](std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
    return allocateAligned(size ? size : 1, std::size_t(alignment));
}
void operator delete(void* p, std::align_val_t) noexcept { freeAligned(p); }
void operator delete[](void* p, std::align_val_t) noexcept { freeAligned(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { freeAligned(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { freeAligned(p); }
void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept { freeAligned(p); }
void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept {
    freeAligned(p);
}
