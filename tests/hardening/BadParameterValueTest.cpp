// A host may send any float as a parameter value. It is stored and answered back as sent, and
// everything the effect derives from it (sound, texts) is what the value clamped to 0..1 gives.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "PluginsUnderTest.h"

namespace ondrel::test {
namespace {

using Limits = std::numeric_limits<float>;

struct BadValue {
    const char* name;
    float value;
    // NaN has no order, so a clamp needs an explicit choice for it; here both NaNs count as 0.
    float clamped;
};

const BadValue kBadValues[] = {
    {"minus one", -1.0f, 0.0f},
    {"minus zero", -0.0f, 0.0f},
    {"negative subnormal", -Limits::denorm_min(), 0.0f},
    {"just above one", 0x1.000002p0f, 1.0f},
    {"two", 2.0f, 1.0f},
    {"huge", 1e30f, 1.0f},
    {"huge negative", -1e30f, 0.0f},
    {"largest", Limits::max(), 1.0f},
    {"lowest", Limits::lowest(), 0.0f},
    {"infinity", Limits::infinity(), 1.0f},
    {"minus infinity", -Limits::infinity(), 0.0f},
    {"NaN", Limits::quiet_NaN(), 0.0f},
    {"negative NaN", -Limits::quiet_NaN(), 0.0f},
};

constexpr std::size_t kLongestText = 11;
constexpr int32_t kTextOpcodes[] = {vst::effGetParamLabel, vst::effGetParamDisplay,
                                    vst::effGetParamName};

// Values cannot be checked with == here: a NaN never equals itself, while -0.0 equals 0.0. The raw
// bits tell a value kept as sent from its clamped one.
uint32_t bitsOf(float value) {
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

// A short burst, then silence long enough for echoes at any delay.
std::vector<float> burst() {
    std::vector<float> input(2 * 88200, 0.0f);
    uint32_t seed = 12345;
    for (int i = 0; i < 64; ++i) {
        seed = seed * 1664525u + 1013904223u;
        // seed >> 8 leaves 24 bits, 0 to 16777215. Subtracting 2^23 centres them and dividing
        // gives -1 up to just under 1: 0 becomes -1.0 and 8388608 becomes 0.0. Integers of this
        // size fit a float exactly, so no rounding enters.
        input[i] = float(int32_t(seed >> 8) - (1 << 23)) / float(1 << 23);
    }
    return input;
}

class BadParameterValueTest : public testing::TestWithParam<PluginUnderTest> {};

TEST_P(BadParameterValueTest, IsAnsweredAsSentAndActsAsItsClampedValue) {
    const std::vector<float> input = burst();
    // Only asked for its parameter count.
    HostedEffect probe(GetParam().entry());
    for (int32_t index = 0; index < probe.numParams(); ++index) {
        for (const BadValue& bad : kBadValues) {
            SCOPED_TRACE(testing::Message() << "parameter " << index << ", " << bad.name);
            // A new pair for each value, set up alike but for this one parameter, so echoes of an
            // earlier render cannot reach the comparison.
            HostedEffect sent(GetParam().entry());
            HostedEffect clamped(GetParam().entry());
            apply(sent, GetParam().busySettings);
            apply(clamped, GetParam().busySettings);
            sent.set(index, bad.value);
            clamped.set(index, bad.clamped);

            EXPECT_EQ(bitsOf(sent.get(index)), bitsOf(bad.value));
            // The texts of all parameters are compared, not just the changed one's, since a
            // display may depend on another parameter's value.
            for (int32_t shown = 0; shown < sent.numParams(); ++shown) {
                for (int32_t opcode : kTextOpcodes) {
                    const std::string text = sent.text(opcode, shown);
                    EXPECT_EQ(text, clamped.text(opcode, shown)) << "opcode " << opcode;
                    EXPECT_LE(text.size(), kLongestText) << "opcode " << opcode;
                }
            }

            const auto heard = sent.render(input);
            const auto expected = clamped.render(input);
            for (std::size_t channel = 0; channel < heard.size(); ++channel) {
                // Compares bits, so equal NaNs in both outputs would pass; the finiteness check
                // after it rules those out, and infinities with them.
                ASSERT_EQ(0, std::memcmp(heard[channel].data(), expected[channel].data(),
                                         input.size() * sizeof(float)))
                    << "output " << channel;
                for (float sample : heard[channel]) ASSERT_TRUE(std::isfinite(sample));
            }

            // The program keeps the value as sent, too.
            sent.dispatch(vst::effSetProgram, 0, 0);
            EXPECT_EQ(bitsOf(sent.get(index)), bitsOf(bad.value));
        }
    }
}

ONDREL_FOR_EACH_PLUGIN(BadParameterValueTest);

}  // namespace
}  // namespace ondrel::test
