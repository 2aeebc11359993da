// A host may change a delay from its interface thread while its audio thread is inside a
// block. The change must take effect no later than the next block and never be lost.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "PluginsUnderTest.h"

namespace ondrel::test {
namespace {

// Long enough that the other thread's change lands while the block still runs.
constexpr int32_t kLongBlock = 16 * 88200;

struct Change {
    bool isRate;
    float value;  // the delay count's value, or the sample rate
};

// Each change gives a delay different from the one before it.
const Change kChanges[] = {{false, 0.5f},    {false, 0.0f},   {true, 96000.0f}, {false, 1.0f},
                           {true, 22050.0f}, {false, 0.25f},  {true, 44100.0f}, {false, 0.75f},
                           {false, 0.1f},    {true, 32000.0f}};
constexpr int kRounds = int(std::size(kChanges));

// 250 bpm in sixteenths: every count fits the ring at every rate above.
const std::vector<Setting> kTime = {
    {kTempoParameter, 1.0f}, {kFineParameter, 0.0f}, {kMeasureParameter, 0.0f}};

void make(HostedEffect& effect, const Change& change, int32_t delayParameter) {
    if (change.isRate)
        effect.dispatch(vst::effSetSampleRate, 0, 0, nullptr, change.value);
    else
        effect.set(delayParameter, change.value);
}

class ConcurrentDelayChangeTest : public testing::TestWithParam<PluginUnderTest> {
  protected:
    void setUp(HostedEffect& effect) {
        apply(effect, GetParam().echoSettings);
        apply(effect, kTime);
    }
};

TEST_P(ConcurrentDelayChangeTest, ChangeDuringABlockHoldsFromTheNextBlock) {
    const int32_t delayParameter = GetParam().delayParameter;
    HostedEffect reference(GetParam().entry());
    setUp(reference);
    int32_t expected[kRounds];
    for (int round = 0; round < kRounds; ++round) {
        make(reference, kChanges[round], delayParameter);
        expected[round] = measureDelay(reference);
        if (round > 0) {
            ASSERT_NE(expected[round], expected[round - 1]) << "round " << round;
        }
    }

    HostedEffect effect(GetParam().entry());
    setUp(effect);
    std::vector<float> silence(kLongBlock, 0.0f);
    HostedEffect::Channels outputs(effect.numOutputs(), std::vector<float>(kLongBlock));
    float* in[] = {silence.data()};
    std::vector<float*> out;
    for (auto& channel : outputs) out.push_back(channel.data());

    std::atomic<int> blockStarted{-1};
    std::atomic<int> changed{-1};
    std::thread interfaceThread([&] {
        for (int round = 0; round < kRounds; ++round) {
            while (blockStarted.load() != round) std::this_thread::yield();
            make(effect, kChanges[round], delayParameter);
            changed.store(round);
        }
    });

    int32_t measured[kRounds];
    vst::AEffect* record = effect.record();
    for (int round = 0; round < kRounds; ++round) {
        blockStarted.store(round);
        // Silence also flushes the previous round's impulse out of the ring.
        record->processReplacing(record, in, out.data(), kLongBlock);
        while (changed.load() != round) std::this_thread::yield();
        measured[round] = measureDelay(effect);
    }
    interfaceThread.join();

    for (int round = 0; round < kRounds; ++round)
        EXPECT_EQ(measured[round], expected[round]) << "round " << round;
}

ONDREL_FOR_EACH_PLUGIN(ConcurrentDelayChangeTest);

}  // namespace
}  // namespace ondrel::test
