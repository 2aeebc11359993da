/*
 * Commits two adjacent pages as one allocation, copies the bytes up against the end of the first
 * and turns off access to the second.
 */
#include <windows.h>

#include <cstring>
#include <stdexcept>

#include "GuardedBytes.h"

namespace ondrel::test {
namespace {

std::size_t systemPageSize() {
    SYSTEM_INFO info;
    GetSystemInfo(&info);
    return info.dwPageSize;
}

}  // namespace

GuardedBytes::GuardedBytes(const std::string& bytes) : pageSize(systemPageSize()) {
    if (bytes.size() > pageSize) throw std::invalid_argument("more bytes than a page");
    void* mapped = VirtualAlloc(nullptr, 2 * pageSize, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE);
    if (!mapped) throw std::runtime_error("VirtualAlloc failed");
    pages = static_cast<char*>(mapped);
    // VirtualProtect fails without somewhere to write the old protection, though nothing reads it
    // here.
    DWORD previous;
    VirtualProtect(pages + pageSize, pageSize, PAGE_NOACCESS, &previous);
    start = pages + pageSize - bytes.size();
    std::memcpy(start, bytes.data(), bytes.size());
}

// MEM_RELEASE needs size 0 and the base address VirtualAlloc gave, so pages is kept beside start.
GuardedBytes::~GuardedBytes() { VirtualFree(pages, 0, MEM_RELEASE); }

}  // namespace ondrel::test
