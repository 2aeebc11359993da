// Saving and loading through the CLAP state extension: the record comes back whole however the
// host's stream cuts it, a load while the plug-in runs takes effect from the next block, and
// anything not ours is refused with nothing changed.
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "ClapEffects.h"
#include "Signals.h"
#include "TapeDelay.h"
#include "TapeDelayCI.h"

namespace ondrel::testing {
namespace {

// Tests move a plug-in away from its defaults, pass its saved bytes to another instance, and
// compare the two by reported values and by the samples they render from the same noise. Equality
// is exact throughout, so a loaded instance must behave as one that was set parameter by
// parameter. Instances are loaded anew for each comparison, because delay lines carry history that
// would otherwise leak from one render into the next. Refused records are checked the same way,
// against a twin that never sees them.
constexpr std::size_t kFrames = 20000;
constexpr std::size_t kValuesAt = 16;  // after magic, version, unique id and count

// Every parameter away from its default: step s + 1 of each stepped one, 0.3 + 0.01 i for the rest.
void setAwayFromDefaults(host::ClapPlugin& plugin, const ClapEffect& effect) {
    // Stops before the bypass, which follows the effect's own parameters; tests that need it on
    // set it themselves.
    for (int32_t i = 0; i < effect.numParams; ++i) {
        const clap::ParamInfo& info = plugin.info(i);
        // The remainder wraps a default on the last step round to the first: with range 1 to 4 and
        // default 4, fmod(4, 4) + 1 gives 1.
        const double value = (info.flags & clap::kParamIsStepped)
                                 ? std::fmod(info.defaultValue - info.minValue + 1.0,
                                             info.maxValue - info.minValue + 1.0) +
                                       info.minValue
                                 : 0.3 + 0.01 * i;
        plugin.setPlainValue(i, value);
    }
}

// Covers the bypass too, since numParameters() counts it after the effect's own.
std::vector<double> values(const host::ClapPlugin& plugin) {
    std::vector<double> all;
    for (int32_t i = 0; i < plugin.numParameters(); ++i) all.push_back(plugin.plainValue(i));
    return all;
}

// Activates and deactivates around the render, so callers must not have resumed the plug-in
// already.
Channels run(host::ClapPlugin& plugin) {
    plugin.resume();
    Channels out = render(plugin, noise(kFrames), {480});
    plugin.suspend();
    return out;
}

class ClapState : public ::testing::TestWithParam<const ClapEffect*> {};

TEST_P(ClapState, RoundTripsWhateverPiecesTheStreamGives) {
    const ClapEffect& effect = *GetParam();
    auto saved = loadClap(effect);
    setAwayFromDefaults(*saved, effect);
    const auto state = saved->saveState();
    ASSERT_TRUE(state);
    // Four bytes for each of the effect's own parameters, then one more byte; 10 parameters would
    // give 16 + 40 + 1 = 57.
    EXPECT_EQ(state->size(), kValuesAt + 4 * std::size_t(effect.numParams) + 1);
    const Channels expected = run(*saved);
    // One byte at a time cuts inside every field, seven falls out of step with the four-byte
    // values, and the full size gives the record in one piece.
    for (std::size_t piece : {std::size_t(1), std::size_t(7), state->size()}) {
        SCOPED_TRACE(piece);
        auto loaded = loadClap(effect);
        ASSERT_TRUE(loaded->loadState(*state, piece));
        EXPECT_EQ(values(*loaded), values(*saved));
        EXPECT_EQ(run(*loaded), expected);
    }
}

TEST_P(ClapState, KeepsTheBypass) {
    const ClapEffect& effect = *GetParam();
    auto saved = loadClap(effect);
    saved->setPlainValue(effect.bypassIndex(), 1.0);
    auto loaded = loadClap(effect);
    ASSERT_TRUE(loaded->loadState(*saved->saveState()));
    EXPECT_EQ(loaded->plainValue(effect.bypassIndex()), 1.0);
    // Bypassed from the first frame: the output is the input on every channel.
    const Channels out = run(*loaded);
    // Relies on noise() giving the same samples for the same length, as run() made its own input.
    for (const auto& channel : out) EXPECT_EQ(channel, noise(kFrames));
}

// A host restores a state between two blocks while audio runs: the next block has it.
TEST_P(ClapState, ALoadWhileRunningTakesEffectFromTheNextBlock) {
    const ClapEffect& effect = *GetParam();
    auto source = loadClap(effect);
    setAwayFromDefaults(*source, effect);
    const std::vector<uint8_t> state = *source->saveState();

    const std::vector<float> input = noise(kFrames);
    const std::vector<float> firstHalf(input.begin(), input.begin() + kFrames / 2);
    const std::vector<float> secondHalf(input.begin() + kFrames / 2, input.end());
    auto loading = loadClap(effect);
    auto setting = loadClap(effect);
    loading->resume();
    setting->resume();
    // Gives both instances the same history, so a difference in the second half can come only from
    // how the new values arrived.
    EXPECT_EQ(render(*loading, firstHalf, {500}), render(*setting, firstHalf, {500}));
    ASSERT_TRUE(loading->loadState(state));
    // Read before another block runs: the loaded values must be reported at once, not only after
    // processing.
    EXPECT_EQ(values(*loading), values(*source));
    setAwayFromDefaults(*setting, effect);
    EXPECT_EQ(render(*loading, secondHalf, {500}), render(*setting, secondHalf, {500}));
}

// CLAP lets a host load a state on the main thread while the audio thread processes: the values
// are handed over as any change is, so the last load holds once a block has run, and no block
// sees a half-made state (ThreadSanitizer runs this).
TEST_P(ClapState, LoadsOnAnotherThreadWhileProcessing) {
    const ClapEffect& effect = *GetParam();
    auto away = loadClap(effect);
    setAwayFromDefaults(*away, effect);
    away->setPlainValue(effect.bypassIndex(), 1.0);
    const std::vector<uint8_t> awayState = *away->saveState();
    const std::vector<uint8_t> defaultState = *loadClap(effect)->saveState();

    auto plugin = loadClap(effect, 64);
    plugin->resume();
    std::atomic<bool> done{false};
    std::thread audio([&] {
        const std::vector<float> input = noise(64);
        while (!done.load()) {
            // A failed ASSERT here leaves only this lambda; the main thread still finishes its
            // loads and joins.
            for (const auto& channel : render(*plugin, input, {64}))
                for (float sample : channel) ASSERT_TRUE(std::isfinite(sample));
        }
    });
    // Expectations rather than assertions, because returning early would destroy a thread that is
    // still joinable and end the whole program.
    for (int i = 0; i < 200; ++i) EXPECT_TRUE(plugin->loadState(i % 2 ? awayState : defaultState));
    EXPECT_TRUE(plugin->loadState(awayState));
    done.store(true);
    audio.join();
    // The audio thread may have left its loop before taking the last load, so one more block runs
    // here, after the join, when no other thread is processing.
    render(*plugin, noise(64), {64});
    EXPECT_EQ(values(*plugin), values(*away));
    EXPECT_EQ(*plugin->saveState(), awayState);
}

struct BadState {
    const char* what;
    // Gets a valid record of the effect under test and the other effect; a plain function pointer
    // suffices because the lambdas capture nothing.
    std::vector<uint8_t> (*make)(const std::vector<uint8_t>& good, const ClapEffect& other);
};

void PrintTo(const BadState& c, std::ostream* os) { *os << c.what; }

std::vector<uint8_t> withByte(std::vector<uint8_t> bytes, std::size_t at, uint8_t value) {
    bytes[at] = value;
    return bytes;
}

// Copies bytes because a position in a byte vector need not be aligned for a float.
std::vector<uint8_t> withFirstValue(std::vector<uint8_t> bytes, float value) {
    std::memcpy(&bytes[kValuesAt], &value, sizeof value);
    return bytes;
}

// The single-field cases alter one byte and keep the length, so only that field can cause the
// refusal. Flipping a bit or adding one always differs from the stored byte, even when 255 wraps
// to 0.
const BadState kBadStates[] = {
    {"Empty", [](const auto&, const auto&) { return std::vector<uint8_t>{}; }},
    {"WrongMagic", [](const auto& good, const auto&) { return withByte(good, 0, 'X'); }},
    {"LaterVersion", [](const auto& good, const auto&) { return withByte(good, 4, 2); }},
    {"OtherUniqueId", [](const auto& good, const auto&) { return withByte(good, 8, good[8] ^ 1); }},
    {"OtherCount", [](const auto& good, const auto&) { return withByte(good, 12, good[12] + 1); }},
    {"NotFiniteValue",
     [](const auto& good, const auto&) { return withFirstValue(good, std::nanf("")); }},
    {"OtherEffectsState",
     [](const auto&, const ClapEffect& other) { return *loadClap(other)->saveState(); }},
    {"LastByteMissing",
     [](const auto& good, const auto&) {
         // Every four-byte value is still there; only the byte after them is gone.
         return std::vector<uint8_t>(good.begin(), good.end() - 1);
     }},
    {"HalfMissing",
     [](const auto& good, const auto&) {
         return std::vector<uint8_t>(good.begin(), good.begin() + long(good.size() / 2));
     }},
    {"Text", [](const auto&, const auto&) {
         // Eight bytes, so it ends inside the 16-byte header.
         const std::string text = "<state/>";
         return std::vector<uint8_t>(text.begin(), text.end());
     }}};

class ClapBadState : public ::testing::TestWithParam<std::tuple<const ClapEffect*, BadState>> {};

TEST_P(ClapBadState, IsRefusedAndChangesNothing) {
    const ClapEffect& effect = *std::get<0>(GetParam());
    // Compares addresses, so clapEffects() must point at the very objects these functions return;
    // a copy of Ondrel would be paired with itself.
    const ClapEffect& other = &effect == &ondrelClap() ? liteClap() : ondrelClap();
    auto source = loadClap(effect);
    const std::vector<uint8_t> bad = std::get<1>(GetParam()).make(*source->saveState(), other);

    auto plugin = loadClap(effect);
    auto twin = loadClap(effect);
    // Away from the defaults, so a refused load that reset the parameters would show.
    setAwayFromDefaults(*plugin, effect);
    setAwayFromDefaults(*twin, effect);
    const std::vector<double> before = values(*plugin);
    EXPECT_FALSE(plugin->loadState(bad));
    EXPECT_FALSE(plugin->loadState(bad, 1));
    EXPECT_EQ(values(*plugin), before);
    // Catches changes the reported values would not reveal.
    EXPECT_EQ(run(*plugin), run(*twin));
}

INSTANTIATE_TEST_SUITE_P(Effects, ClapState, ::testing::ValuesIn(clapEffects()),
                         [](const auto& info) { return std::string(info.param->name); });

INSTANTIATE_TEST_SUITE_P(Cases, ClapBadState,
                         ::testing::Combine(::testing::ValuesIn(clapEffects()),
                                            ::testing::ValuesIn(kBadStates)),
                         [](const auto& info) {
                             // Test names must be unique within the suite, so both halves of the
                             // pair go in.
                             return std::string(std::get<0>(info.param)->name) + "_" +
                                    std::get<1>(info.param).what;
                         });

}  // namespace
}  // namespace ondrel::testing
