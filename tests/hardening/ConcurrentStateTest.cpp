// A state load, a program change or a factory preset loaded on the interface thread while the
// audio thread processes:
// every block runs with all the old values or all the new ones, never a mix. Program names set
// and read on two threads at once stay whole texts.
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <functional>
#include <memory>
#include <set>
#include <thread>
#include <tuple>
#include <vector>

#include "PluginCore.h"
#include "TapeDelay.h"
#include "TapeDelayCI.h"

namespace ondrel::test {
namespace {

constexpr int kLoads = 4000;

class BytesSource final : public ByteSource {
  public:
    explicit BytesSource(const std::vector<uint8_t>& bytes) : bytes(bytes) {}
    int64_t read(void* buffer, int64_t size) override {
        const int64_t n = std::min<int64_t>(size, int64_t(bytes.size() - offset));
        if (n > 0) std::memcpy(buffer, bytes.data() + offset, std::size_t(n));
        offset += std::size_t(n);
        return n;
    }

  private:
    const std::vector<uint8_t>& bytes;
    std::size_t offset = 0;
};

// The values a block ran with.
std::vector<float> blockValues(const DescribedEffect& effect) {
    std::vector<float> values;
    for (int32_t i = 0; i < effect.numParameters(); ++i) values.push_back(effect.blockValue(i));
    return values;
}

std::vector<float> defaults(const DescribedEffect& effect) {
    std::vector<float> values;
    for (int32_t i = 0; i < effect.numParameters(); ++i)
        values.push_back(effect.parameter(i).defaultValue);
    return values;
}

struct RaceCase {
    const char* name;
    std::unique_ptr<PluginCore> (*make)();
    // Two settings that differ from each other and from the defaults in every parameter.
    std::vector<float> first, second;
};

void PrintTo(const RaceCase& c, std::ostream* os) { *os << c.name; }

const RaceCase kCases[] = {
    {"Ondrel",
     [] { return PluginCore::create<TapeDelay>(); },
     {0.1f, 0.2f, 0.1f, 0.15f, 0.2f, 0.2f, 0.15f, 0.1f, 0.1f, 0.2f, 0.2f, 0.3f, 0.3f, 0.1f, 0.2f,
      0.2f, 0.2f, 0.4f, 1.0f},
     {0.9f, 0.7f, 0.9f, 0.6f, 0.7f, 0.9f, 0.8f, 0.9f, 0.9f, 0.7f, 0.6f, 0.8f, 0.9f, 0.9f, 0.8f,
      0.8f, 0.6f, 0.7f, 0.6f}},
    {"OndrelLite",
     [] { return PluginCore::create<TapeDelayCI>(); },
     {0.1f, 0.2f, 0.1f, 0.15f, 0.2f, 0.2f, 0.2f, 0.2f, 0.4f, 1.0f},
     {0.9f, 0.7f, 0.9f, 0.6f, 0.7f, 0.9f, 0.8f, 0.6f, 0.7f, 0.6f}},
};

class ConcurrentStateTest : public testing::TestWithParam<RaceCase> {};

// setup runs before the race, change(core, i) on the interface thread during it; each block must
// run with the defaults or one of the two settings (the case's unless given).
void runRace(const RaceCase& c, const std::function<void(PluginCore&)>& setup,
             const std::function<void(PluginCore&, int)>& change,
             std::vector<std::vector<float>> settings = {}) {
    if (settings.empty()) settings = {c.first, c.second};
    auto core = c.make();
    ASSERT_TRUE(core);
    ASSERT_EQ(c.first.size(), std::size_t(core->effect().numParameters()));
    ASSERT_EQ(c.second.size(), c.first.size());
    setup(*core);
    core->effect().setProgram(0);
    core->activate();
    const std::set<std::vector<float>> whole = {defaults(core->effect()), settings[0], settings[1]};
    ASSERT_EQ(whole.size(), 3u);
    std::atomic<bool> done{false};
    std::thread interfaceThread([&] {
        for (int i = 0; i < kLoads; ++i) change(*core, i);
        done.store(true);
    });
    std::vector<float> in(16), left(16), right(16);
    const float* inputs[] = {in.data()};
    float* outputs[] = {left.data(), right.data()};
    NoChanges none;
    int blocks = 0;
    int mixed = 0;
    while (!done.load()) {
        core->process({inputs, 1, outputs, 2, 16}, none);
        ++blocks;
        if (whole.count(blockValues(core->effect())) == 0) ++mixed;
    }
    interfaceThread.join();
    EXPECT_EQ(mixed, 0) << "blocks of " << blocks << " ran with a mix of two settings";
}

TEST_P(ConcurrentStateTest, AStateLoadReachesTheAudioThreadWhole) {
    const RaceCase& c = GetParam();
    std::vector<std::vector<uint8_t>> states;
    for (const auto* values : {&c.first, &c.second}) {
        auto saver = c.make();
        saver->effect().setValues(values->data(), false);
        states.push_back(saver->saveState());
    }
    runRace(
        c, [](PluginCore&) {},
        [&](PluginCore& core, int i) {
            BytesSource source(states[std::size_t(i % 2)]);
            ASSERT_TRUE(core.loadState(source));
        });
}

TEST_P(ConcurrentStateTest, AProgramChangeReachesTheAudioThreadWhole) {
    const RaceCase& c = GetParam();
    // Programs 1 and 2 hold the two settings; the race switches between them.
    const auto storePrograms = [&](PluginCore& core) {
        for (int32_t program : {1, 2}) {
            core.effect().setProgram(program);
            const std::vector<float>& values = program == 1 ? c.first : c.second;
            for (int32_t p = 0; p < int32_t(values.size()); ++p)
                core.effect().setParameter(p, values[std::size_t(p)]);
        }
    };
    runRace(c, storePrograms, [](PluginCore& core, int i) { core.effect().setProgram(1 + i % 2); });
}

// The two presets furthest apart race: the first and the last.
TEST_P(ConcurrentStateTest, AFactoryPresetReachesTheAudioThreadWhole) {
    const RaceCase& c = GetParam();
    const EffectDescription& description = c.make()->description();
    const int32_t presets[] = {0, description.numPresets() - 1};
    std::vector<std::vector<float>> settings;
    for (const int32_t k : presets) {
        settings.emplace_back();
        for (int32_t i = 0; i < description.numParameters; ++i)
            settings.back().push_back(description.presetValue(k, i));
    }
    runRace(
        c, [](PluginCore&) {},
        [&](PluginCore& core, int i) { core.effect().loadPreset(presets[i % 2]); }, settings);
}

INSTANTIATE_TEST_SUITE_P(Effects, ConcurrentStateTest, testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A host names programs from its interface thread while another view reads them: every name
// read is one of the names set, or a mix of them word by word, and always terminated.
TEST(ConcurrentProgramNames, StayTerminatedTextsWhileRenamedAndRead) {
    TapeDelayCI effect;
    const std::string names[] = {std::string(35, 'a'), "b", std::string(20, 'c')};
    effect.setProgramName(names[1].c_str());
    std::atomic<bool> done{false};
    std::thread renamer([&] {
        for (int i = 0; i < 20000; ++i) effect.setProgramName(names[i % 3].c_str());
        done.store(true);
    });
    int broken = 0;
    while (!done.load()) {
        char name[64];
        std::memset(name, '#', sizeof name);
        effect.getProgramName(name);
        const std::size_t length = strnlen(name, sizeof name);
        if (length > 35 || std::strspn(name, "abc") != length) ++broken;
    }
    renamer.join();
    EXPECT_EQ(broken, 0);
}

}  // namespace
}  // namespace ondrel::test
