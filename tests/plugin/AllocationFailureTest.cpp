// The entry point when memory runs short: for every allocation the construction makes, fail
// that one and check that the host gets null and every allocation made is freed again.
#include <gtest/gtest.h>

#include <cstdlib>
#include <new>

#include "PluginEntry.h"
#include "TapeDelay.h"
#include "TapeDelayCI.h"
#include "Vst2Effect.h"

namespace {

// Bookkeeping of the allocations made while a test watches: no allocation of its own.
struct AllocationWatch {
    static constexpr int kCapacity = 64;
    bool watching = false;
    int failAt = -1;  // which allocation, counted from 0, answers "no memory"
    int made = 0;
    int freed = 0;
    int overflowed = 0;
    void* live[kCapacity] = {};

    void start(int failing) {
        *this = AllocationWatch{};
        failAt = failing;
        watching = true;
    }
    void stop() { watching = false; }

    int liveCount() const {
        int count = 0;
        for (void* p : live) count += p != nullptr;
        return count;
    }

    // Null when this allocation is the one to fail.
    void* allocate(std::size_t size) {
        if (!watching) return std::malloc(size ? size : 1);
        if (made++ == failAt) return nullptr;
        void* p = std::malloc(size ? size : 1);
        for (void*& slot : live)
            if (!slot) {
                slot = p;
                return p;
            }
        ++overflowed;
        return p;
    }

    void release(void* p) {
        if (!p) return;
        for (void*& slot : live)
            if (slot == p) {
                slot = nullptr;
                ++freed;
                break;
            }
        std::free(p);
    }
};

AllocationWatch watch;

void* allocateOrThrow(std::size_t size) {
    void* p = watch.allocate(size);
    if (!p) throw std::bad_alloc();
    return p;
}

}  // namespace

void* operator new(std::size_t size) { return allocateOrThrow(size); }
void* operator new[](std::size_t size) { return allocateOrThrow(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    return watch.allocate(size);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    return watch.allocate(size);
}
void operator delete(void* p) noexcept { watch.release(p); }
void operator delete[](void* p) noexcept { watch.release(p); }
void operator delete(void* p, std::size_t) noexcept { watch.release(p); }
void operator delete[](void* p, std::size_t) noexcept { watch.release(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { watch.release(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { watch.release(p); }

namespace ondrel {
namespace {

intptr_t hostOfToday(AEffect*, int32_t opcode, int32_t, intptr_t, void*, float) {
    return opcode == vst::audioMasterVersion ? 2400 : 0;
}

// Builds an effect while the k-th allocation fails; answers the record, or null.
template <class Effect>
AEffect* createFailingAt(int k) {
    AEffect* effect = nullptr;
    bool threw = false;
    watch.start(k);
    try {
        effect = createEffect<vst::Vst2Effect<Effect>>(hostOfToday);
    } catch (const std::bad_alloc&) {
        threw = true;
    }
    watch.stop();
    EXPECT_FALSE(threw) << "allocation " << k << " used a throwing form and escaped";
    return effect;
}

template <class Effect>
class AllocationFailure : public ::testing::Test {};

using BothEffects = ::testing::Types<TapeDelayCI, TapeDelay>;
TYPED_TEST_SUITE(AllocationFailure, BothEffects);

TYPED_TEST(AllocationFailure, EveryFailedAllocationGivesNullAndLeaksNothing) {
    // A run in which nothing fails tells how many allocations construction makes.
    AEffect* complete = createFailingAt<TypeParam>(-1);
    ASSERT_NE(complete, nullptr);
    const int allocations = watch.made;
    ASSERT_GE(allocations, 1);
    ASSERT_EQ(watch.overflowed, 0);
    watch.start(-1);
    complete->dispatcher(complete, vst::effClose, 0, 0, nullptr, 0.0f);
    watch.stop();

    for (int k = 0; k < allocations; ++k) {
        EXPECT_EQ(createFailingAt<TypeParam>(k), nullptr) << "allocation " << k << " failed";
        EXPECT_EQ(watch.liveCount(), 0) << "allocation " << k << " failed";
        EXPECT_EQ(watch.freed, watch.made - 1) << "allocation " << k << " failed";
    }
}

TYPED_TEST(AllocationFailure, ClosingAnEffectFreesAllItsMemory) {
    watch.start(-1);
    AEffect* effect = createEffect<vst::Vst2Effect<TypeParam>>(hostOfToday);
    const int made = watch.made;
    if (effect) effect->dispatcher(effect, vst::effClose, 0, 0, nullptr, 0.0f);
    watch.stop();
    ASSERT_NE(effect, nullptr);
    EXPECT_GE(made, 5);  // at least the effect, a ring, the programs and two filters
    EXPECT_EQ(watch.liveCount(), 0);
    EXPECT_EQ(watch.freed, made);
}

}  // namespace
}  // namespace ondrel
