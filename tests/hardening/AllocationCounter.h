// Sees every heap allocation of the test program: malloc and its relatives, and through them
// operator new, the C library's own buffers (a formatted print that needs one) included.
#pragma once

#include <cstddef>

namespace ondrel::test::allocations {

struct Counts {
    std::size_t allocations = 0;
    std::size_t frees = 0;
};

// Counts from here until stopCounting, on every thread.
void startCounting();
Counts stopCounting();

// Called by the replaced allocation functions of the platform, on any thread.
void noteAllocation();
void noteFree(const volatile void* p);

}  // namespace ondrel::test::allocations
