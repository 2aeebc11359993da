// A NaN or an infinity in the input (a corrupt file, a broken plug-in upstream) reads as
// silence: the session sounds exactly as if that sample had been 0.0, and never turns
// non-finite, whatever the placement, the filters, the feedback and the way the host calls.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <tuple>
#include <vector>

#include "PluginsUnderTest.h"

namespace ondrel::test {
namespace {

using Limits = std::numeric_limits<float>;

constexpr int32_t kBlockFrames = 1000;
// The bad sample arrives in the second block; its line echoes it several times in the rest.
constexpr int32_t kBadBlock = 1;
// Leaves room for echoes even after the last bad frame, 1999: with feedback, a 661-frame line
// repeats it near 2660, 3321, 3982 and 4643, before the session ends at 5000.
constexpr int32_t kBlocks = 5;

const struct {
    const char* name;
    float value;
} kBadSamples[] = {{"NaN", Limits::quiet_NaN()},
                   {"-NaN", -Limits::quiet_NaN()},
                   {"+Inf", Limits::infinity()},
                   {"-Inf", -Limits::infinity()}};
// The first, middle and last frame of the block, which are frames 1000, 1500 and 1999 of the
// session.
const int32_t kBadFrames[] = {0, kBlockFrames / 2, kBlockFrames - 1};

// Values for the three filter parameters. The shortLineSettings name none of them, so session sets
// all three itself.
struct Placement {
    const char* name;
    float filter;
    float lowCutoff;
    float highCutoff;
};
const Placement kPlacements[] = {{"digital, filters off", 0.0f, 0.0f, 1.0f},
                                 {"digital, filters on", 0.3f, 0.3f, 0.6f},
                                 {"analog, filters off", 0.8f, 0.0f, 1.0f},
                                 {"analog, filters on", 0.8f, 0.3f, 0.6f}};
void PrintTo(const Placement& placement, std::ostream* out) { *out << placement.name; }

// Applied to every feedback parameter at once, from none up to 1.0, where whatever got into a line
// would go round longest.
const float kFeedbacks[] = {0.0f, 0.4f, 1.0f};

// Runs input through the effect block by block. In place, output 0 is the input's own buffer;
// otherwise every output starts at zero.
HostedEffect::Channels session(const PluginUnderTest& plugin, const Placement& placement,
                               float feedback, std::vector<float> input, bool replacing,
                               bool inPlace) {
    // A new effect for each session starts both sides of a comparison from the same state, without
    // echoes left over from an earlier run.
    HostedEffect effect(plugin.entry());
    apply(effect, plugin.shortLineSettings);
    for (int32_t index : plugin.feedbackParameters) effect.set(index, feedback);
    effect.set(plugin.filterParameter, placement.filter);
    effect.set(plugin.lowCutoffParameter, placement.lowCutoff);
    effect.set(plugin.highCutoffParameter, placement.highCutoff);

    HostedEffect::Channels outputs(effect.numOutputs(), std::vector<float>(input.size(), 0.0f));
    const auto process = replacing ? effect.record()->processReplacing : effect.record()->process;
    // Each call passes a full kBlockFrames, so the input length must be a multiple of 1000;
    // noise() gives 5000.
    for (std::size_t start = 0; start < input.size(); start += kBlockFrames) {
        float* in[] = {input.data() + start};
        std::vector<float*> out;
        for (auto& channel : outputs) out.push_back(channel.data() + start);
        // The effect now writes output 0 over the samples it is reading. Only this function's own
        // copy of the input changes, since it was passed by value.
        if (inPlace) out[0] = in[0];
        process(effect.record(), in, out.data(), kBlockFrames);
    }
    // In place, nothing was written to outputs[0]; the result is in input.
    if (inPlace) outputs[0] = input;
    return outputs;
}

// A linear congruential generator with a fixed seed, so every run gets the same samples. The
// unsigned state wraps modulo 2^32; read as signed and divided by 2^31 it lies between -1 and 1,
// then is halved. The first state is 87628868, which gives about 0.0204.
std::vector<float> noise() {
    std::vector<float> input(kBlocks * kBlockFrames);
    uint32_t state = 12345;
    for (float& sample : input) {
        state = state * 1664525u + 1013904223u;
        sample = 0.5f * (float(int32_t(state)) / 2147483648.0f);
    }
    return input;
}

// Stricter than ==, which would let -0.0 pass for 0.0.
bool sameBits(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }

class NonFiniteInputTest
    : public testing::TestWithParam<std::tuple<PluginUnderTest, Placement, float>> {};

// For each of the 12 combinations of call, buffer layout and bad frame, renders one reference with
// 0.0 in place of the bad sample, then compares four corrupt sessions with it bit for bit.
TEST_P(NonFiniteInputTest, ReadsAsSilenceAndNeverSticks) {
    const auto& [plugin, placement, feedback] = GetParam();
    const std::vector<float> input = noise();
    for (bool replacing : {true, false}) {
        for (bool inPlace : {false, true}) {
            for (int32_t badFrame : kBadFrames) {
                const std::size_t at = std::size_t(kBadBlock * kBlockFrames + badFrame);
                std::vector<float> silenced = input;
                silenced[at] = 0.0f;
                // Rendered with the same call and buffer layout as the corrupt sessions, because
                // process in place also keeps the input in its output.
                const HostedEffect::Channels expected =
                    session(plugin, placement, feedback, silenced, replacing, inPlace);
                for (const auto& bad : kBadSamples) {
                    SCOPED_TRACE(testing::Message()
                                 << bad.name << " at frame " << badFrame << " of block "
                                 << kBadBlock << (replacing ? ", processReplacing" : ", process")
                                 << (inPlace ? " in place" : ""));
                    std::vector<float> corrupt = input;
                    corrupt[at] = bad.value;
                    const HostedEffect::Channels heard =
                        session(plugin, placement, feedback, corrupt, replacing, inPlace);
                    for (std::size_t c = 0; c < heard.size(); ++c) {
                        for (std::size_t i = 0; i < heard[c].size(); ++i) {
                            // process adds onto what the host's buffer holds: in place, that
                            // is the bad sample itself, which the host keeps.
                            if (!replacing && inPlace && c == 0 && i == at) continue;
                            // Checked before the bits, so that a non-finite output is reported as
                            // such. ASSERT ends the test at the first wrong frame instead of
                            // reporting every later one.
                            ASSERT_TRUE(std::isfinite(heard[c][i]))
                                << "output " << c << ", frame " << i;
                            ASSERT_TRUE(sameBits(heard[c][i], expected[c][i]))
                                << "output " << c << ", frame " << i << ": " << heard[c][i]
                                << " instead of " << expected[c][i];
                        }
                    }
                }
            }
        }
    }
}

// GoogleTest takes only letters, digits and underscores in a case name, so the rest become
// underscores: "digital, filters off" at feedback 0.4 on OndrelLite gives
// OndrelLite_digital__filters_off_feedback40.
std::string caseName(
    const testing::TestParamInfo<std::tuple<PluginUnderTest, Placement, float>>& info) {
    const auto& [plugin, placement, feedback] = info.param;
    std::string name = std::string(plugin.name) + "_" + placement.name + "_feedback" +
                       std::to_string(int(feedback * 100.0f));
    for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    return name;
}

// Two plug-ins, four placements and three feedbacks make 24 cases. The order of the generators
// must match the tuple's types.
INSTANTIATE_TEST_SUITE_P(Plugins, NonFiniteInputTest,
                         testing::Combine(testing::ValuesIn(pluginsUnderTest()),
                                          testing::ValuesIn(kPlacements),
                                          testing::ValuesIn(kFeedbacks)),
                         caseName);

}  // namespace
}  // namespace ondrel::test
