// The tail rule: the last echo that still reaches -90 dBFS ends it.
#include <gtest/gtest.h>

#include "EchoTail.h"

namespace ondrel {
namespace {

TEST(EchoTail, EndsWithTheLastEchoAtOrAboveTheQuietLevel) {
    struct Case {
        int32_t delay;
        double gain, feedback;
        int64_t expected;
    };
    // 0.5^14 = 6.1e-5 reaches -90 dB, 0.5^15 = 3.05e-5 does not: 15 echoes in all.
    const Case cases[] = {
        {1000, 1.0, 0.0, 1000},
        {1000, 1.0, 0.5, 15000},
        {1000, 2.0, 0.5, 16000},
        {1000, 0.0, 0.9, 0},
        {1000, 1e-5, 0.5, 0},
        {1, 1.0, 0.5, 15},
        {88199, 1.0, 1.0, kEndlessTail},
        {1000, 1.0, 1.0 - 1e-12, kEndlessTail},
    };
    for (const Case& c : cases)
        EXPECT_EQ(echoTailFrames(c.delay, c.gain, c.feedback), c.expected)
            << c.delay << " " << c.gain << " " << c.feedback;
}

}  // namespace
}  // namespace ondrel
