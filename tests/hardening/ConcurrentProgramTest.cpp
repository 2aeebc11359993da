// Hosts switch programs from the interface thread while automation or another view sets
// parameters or switches programs too. A value must land only in the program that was current
// when its call began: a switch applied on one thread must never write its values into the
// program another thread made current meanwhile.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "LinkedEffects.h"
#include "TestHost.h"

namespace ondrel::test {
namespace {

constexpr int kSwitches = 20000;

// A value for every parameter of a program that no other program has.
float distinctValue(int32_t program, int32_t index) {
    return float(program + 1) / 64.0f + float(index) / 1024.0f;
}

class ConcurrentProgramTest : public testing::TestWithParam<LinkedEffect> {};

TEST_P(ConcurrentProgramTest, RacingSwitchesLeaveEveryProgramAsItWas) {
    HostedEffect effect(GetParam().create);
    const int32_t programs = effect.record()->numPrograms;
    for (int32_t program = 0; program < programs; ++program) {
        effect.dispatch(vst::effSetProgram, 0, program);
        for (int32_t index = 0; index < effect.numParams(); ++index)
            effect.set(index, distinctValue(program, index));
    }
    std::atomic<int> ready{0};
    const auto switcher = [&](int32_t first, int32_t second) {
        ready.fetch_add(1);
        while (ready.load() < 2) {
        }
        for (int i = 0; i < kSwitches; ++i)
            effect.dispatch(vst::effSetProgram, 0, i % 2 ? second : first);
    };
    std::thread a(switcher, 1, 2);
    std::thread b(switcher, 3, 4);
    a.join();
    b.join();

    for (int32_t program = 0; program < programs; ++program) {
        effect.dispatch(vst::effSetProgram, 0, program);
        for (int32_t index = 0; index < effect.numParams(); ++index)
            ASSERT_EQ(effect.get(index), distinctValue(program, index))
                << "program " << program << ", parameter " << index;
    }
}

INSTANTIATE_TEST_SUITE_P(Plugins, ConcurrentProgramTest, testing::ValuesIn(kLinkedEffects),
                         LinkedEffectName());

}  // namespace
}  // namespace ondrel::test
