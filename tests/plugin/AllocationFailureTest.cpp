// The entry point when memory runs short: for every allocation the construction makes, fail
// that one and check that the host gets null and every allocation made is freed again.
#include <gtest/gtest.h>

#include <cstdlib>
#include <new>
#include <vector>

#include "PluginEntry.h"
#include "TapeDelay.h"
#include "TapeDelayCI.h"
#include "Vst2Effect.h"
#include "Vst3Effect.h"
#include "Vst3HostObjects.h"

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

// A VST 3 setup for longer blocks that runs short of memory at any of its allocations keeps
// the buffers it had, so that a bypassed block of any length is still exactly the input.
TYPED_TEST(AllocationFailure, AVst3SetupShortOfMemoryKeepsTheBypassWhole) {
    constexpr int32_t kFirstBlock = 512;
    constexpr int32_t kLongerBlock = 4096;
    for (int k = 0;; ++k) {
        SCOPED_TRACE(k);
        auto* plugin = vst3::Vst3Effect<TypeParam>::create();
        ASSERT_NE(plugin, nullptr);
        vst3::ProcessSetup setup{vst3::kRealtime, vst3::kSample32, kFirstBlock, 44100.0};
        ASSERT_EQ(plugin->setupProcessing(setup), vst3::kResultOk);
        host::MemoryStream saved;
        ASSERT_EQ(static_cast<vst3::IComponent*>(plugin)->getState(&saved), vst3::kResultOk);
        std::vector<uint8_t> bypassed = saved.bytes();
        bypassed.back() = 1;
        host::MemoryStream state(bypassed);
        ASSERT_EQ(static_cast<vst3::IComponent*>(plugin)->setState(&state), vst3::kResultOk);

        setup.maxSamplesPerBlock = kLongerBlock;
        watch.start(k);
        const vst3::tresult answer = plugin->setupProcessing(setup);
        const int made = watch.made;
        watch.stop();
        plugin->setActive(true);
        std::vector<float> input(kLongerBlock), left(kLongerBlock, 9.0f), right(kLongerBlock, 9.0f);
        for (int32_t i = 0; i < kLongerBlock; ++i) input[std::size_t(i)] = float(i % 97) / 97.0f;
        float* in[] = {input.data()};
        float* out[] = {left.data(), right.data()};
        vst3::AudioBusBuffers inBus{1, 0, {in}};
        vst3::AudioBusBuffers outBus{TypeParam::kDescription.numOutputs, 0, {out}};
        vst3::ProcessData data{};
        data.symbolicSampleSize = vst3::kSample32;
        data.numSamples = kLongerBlock;
        data.numInputs = 1;
        data.numOutputs = 1;
        data.inputs = &inBus;
        data.outputs = &outBus;
        EXPECT_EQ(plugin->process(data), vst3::kResultOk);
        EXPECT_EQ(left, input);
        plugin->setActive(false);
        plugin->release();
        if (answer == vst3::kResultOk) {
            EXPECT_EQ(made, k) << "the setup that made every allocation answered ok";
            break;
        }
        EXPECT_EQ(answer, vst3::kOutOfMemory);
    }
}

}  // namespace
}  // namespace ondrel
