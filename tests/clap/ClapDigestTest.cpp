// Both CLAP files, loaded as built, render a busy session whose every output sample goes into
// one digest, the same for the Linux and the Windows build: a platform whose CLAP build sounds
// different in any bit fails here. A digest changes only with a deliberate change of the effects.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "ClapEffects.h"
#include "Signals.h"

namespace ondrel::testing {
namespace {

constexpr std::size_t kFrames = 100000;

// FNV-1a over each sample's bits, least significant byte first on every platform.
uint64_t digestOf(const Channels& channels) {
    uint64_t value = 0xCBF29CE484222325ull;
    for (std::size_t f = 0; f < kFrames; ++f) {
        for (const auto& channel : channels) {
            uint32_t bits;
            std::memcpy(&bits, &channel[f], sizeof bits);
            for (int byte = 0; byte < 4; ++byte)
                value = (value ^ ((bits >> (8 * byte)) & 0xFF)) * 0x100000001B3ull;
        }
    }
    return value;
}

std::string hex(uint64_t value) {
    char text[19];
    std::snprintf(text, sizeof text, "0x%016llX", static_cast<unsigned long long>(value));
    return text;
}

struct DigestCase {
    const ClapEffect& (*effect)();
    uint64_t digest;
};

void PrintTo(const DigestCase& c, std::ostream* os) { *os << c.effect().name; }

class ClapDigest : public ::testing::TestWithParam<DigestCase> {};

// Every parameter a third of the way from its lowest setting, a change at a frame inside a
// block, blocks of odd lengths.
TEST_P(ClapDigest, BusySessionGivesItsDigest) {
    const ClapEffect& effect = GetParam().effect();
    auto plugin = loadClap(effect, 1000);
    for (int32_t i = 0; i < effect.numParams; ++i) {
        const clap::ParamInfo& info = plugin->info(i);
        plugin->setPlainValue(i, info.minValue + (info.maxValue - info.minValue) / 3.0);
    }
    plugin->resume();
    const std::vector<float> input = noise(kFrames);
    const std::vector<float> first(input.begin(), input.begin() + 40000);
    const std::vector<float> rest(input.begin() + 40000, input.end());
    Channels out = render(*plugin, first, {1000, 17});
    plugin->setPlainValue(4, 0.95, 123);  // both effects' parameter 4 is a feedback
    const Channels later = render(*plugin, rest, {1000, 17});
    for (std::size_t c = 0; c < out.size(); ++c)
        out[c].insert(out[c].end(), later[c].begin(), later[c].end());
    EXPECT_EQ(hex(digestOf(out)), hex(GetParam().digest));
}

INSTANTIATE_TEST_SUITE_P(Effects, ClapDigest,
                         ::testing::Values(DigestCase{ondrelClap, 0x20E37F55250241FFull},
                                           DigestCase{liteClap, 0x6FA187C648AD7296ull}),
                         [](const auto& info) { return std::string(info.param.effect().name); });

}  // namespace
}  // namespace ondrel::testing
