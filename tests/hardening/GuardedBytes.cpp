/*
 * Maps two new pages as one block, closes the second to all access and copies the bytes so that
 * they end where the first page ends.
 */
#include "GuardedBytes.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstring>
#include <stdexcept>

namespace ondrel::test {

GuardedBytes::GuardedBytes(const std::string& bytes)
    : pageSize(std::size_t(sysconf(_SC_PAGESIZE))) {
    if (bytes.size() > pageSize) throw std::invalid_argument("more bytes than a page");
    void* mapped =
        mmap(nullptr, 2 * pageSize, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED) throw std::runtime_error("mmap failed");
    pages = static_cast<char*>(mapped);
    mprotect(pages + pageSize, pageSize, PROT_NONE);
    // With 4096-byte pages, 10 bytes start at offset 4086, and an empty string starts at 4096, on
    // the closed page.
    start = pages + pageSize - bytes.size();
    std::memcpy(start, bytes.data(), bytes.size());
}

GuardedBytes::~GuardedBytes() { munmap(pages, 2 * pageSize); }

}  // namespace ondrel::test
