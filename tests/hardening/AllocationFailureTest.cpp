// When memory runs short while an effect is built, the host gets no effect and nothing leaks,
// whichever allocation it was.
#include <gtest/gtest.h>

#include "AllocationCounter.h"
#include "HostedPlugin.h"
#include "LinkedEffects.h"

namespace ondrel::test {
namespace {

class AllocationFailureTest : public testing::TestWithParam<LinkedEffect> {};

TEST_P(AllocationFailureTest, AnyFailedAllocationGivesNoEffectAndLeaksNothing) {
    if (!allocations::canFail()) GTEST_SKIP() << "this build's allocator cannot be made to fail";
    std::size_t successes = 0;
    // Round n lets n allocations succeed and fails the next, until a round completes without a
    // failure.
    for (;; ++successes) {
        SCOPED_TRACE(testing::Message() << "failing after " << successes << " allocations");
        allocations::startCounting();
        allocations::failNextAfter(successes);
        AEffect* effect = GetParam().create(hostCallback);
        // Counting stops before the checks, so GoogleTest's own allocations stay out of the
        // numbers.
        const allocations::Counts counts = allocations::stopCounting();
        if (!allocations::failed()) {
            ASSERT_NE(effect, nullptr);
            // This effect was built whole and still owns its memory, so it is closed here and its
            // counts are not compared.
            effect->dispatcher(effect, vst::effClose, 0, 0, nullptr, 0.0f);
            break;
        }
        EXPECT_EQ(effect, nullptr);
        EXPECT_EQ(counts.frees, counts.allocations);
    }
    // Zero would mean the first round already built an effect, with no failure ever tried.
    EXPECT_GT(successes, 0u) << "the effect allocated nothing of its own";
}

INSTANTIATE_TEST_SUITE_P(Effects, AllocationFailureTest, testing::ValuesIn(kLinkedEffects),
                         LinkedEffectName());

}  // namespace
}  // namespace ondrel::test
