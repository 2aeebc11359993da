/*
 * Renders impulses, noise and constants through the lite effect and checks the delay line sample
 * by sample: echo positions and levels, block handling, index wrap-around, and what suspend,
 * program selection and a delay change leave in the line. Most cases run twice, with the filters
 * placed digitally and in the analog manner, and the fixture selects the placement before each
 * body. Where an exact result is needed, a second effect is given the same parameters and serves
 * as the reference. The last two cases use the plain fixture and cover another sample rate and
 * extreme parameter values.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <vector>

#include "LiteEffectFixture.h"

namespace ondrel::testing {
namespace {

// Far below any echo, far above the bias the filters and the digital placement add.
constexpr float kSilence = 1e-30f;

// A Filter value together with the placement it must select, so that the fixture can confirm the
// choice before a test relies on it.
struct Placement {
    const char* name;
    float filterValue;
    bool analog;
};

// Makes a failing test report the placement by name instead of printing the struct's bytes.
std::ostream& operator<<(std::ostream& out, const Placement& p) { return out << p.name; }

// Both values select two filter stages, so the two runs differ only in where the filters sit.
const auto kPlacements = ::testing::Values(Placement{"digital", kDigitalTwoStages, false},
                                           Placement{"analog", kAnalogTwoStages, true});

// Joins the effect and render helpers of LiteEffect with a Placement parameter, so each TEST_P
// body below runs once per placement.
class LiteEngine : public LiteEffect, public ::testing::WithParamInterface<Placement> {
  protected:
    void SetUp() override {
        effect.setParameter(TapeDelayCI::kFilter, GetParam().filterValue);
        // A failed ASSERT in SetUp keeps the test body from running, so no test goes on with the
        // wrong placement.
        ASSERT_EQ(effect.isAnalog(), GetParam().analog);
    }
};

// The first echo returns at full level, because feedback scales only what is written back into the
// line. With 0.5 the levels are 1, 0.5, 0.25 and 0.125, powers of two that compare exactly.
TEST_P(LiteEngine, ImpulseRepeatsAtTheDelayScaledByTheFeedback) {
    setDelayOnlyWithoutFilters(0.5f);
    const std::vector<float> out = renderImpulse(4 * kDefaultDelay + 10);
    EXPECT_EQ(out[0], 0.0f);
    const std::vector<int> echoes = framesAbove(out, kSilence);
    ASSERT_EQ(echoes, (std::vector<int>{kDefaultDelay, 2 * kDefaultDelay, 3 * kDefaultDelay,
                                        4 * kDefaultDelay}));
    EXPECT_EQ(out[kDefaultDelay], 1.0f);
    EXPECT_EQ(out[2 * kDefaultDelay], 0.5f);
    EXPECT_EQ(out[3 * kDefaultDelay], 0.25f);
    EXPECT_EQ(out[4 * kDefaultDelay], 0.125f);
}

// Mix 0.5 passes both signals at full gain, so each frame is the input plus the input 16537 frames
// earlier. Before that frame the line is still empty and only the dry signal is heard.
TEST_P(LiteEngine, WithoutFeedbackEachSampleIsHeardOnceAfterTheDry) {
    setDelayOnlyWithoutFilters(0.0f);
    effect.setParameter(TapeDelayCI::kMix, kWetAndDry);
    const std::vector<float> in = noise(3 * kDefaultDelay);
    const std::vector<float> out = render(in);
    for (size_t i = 0; i < in.size(); ++i) {
        const double delayed = i >= size_t(kDefaultDelay) ? in[i - kDefaultDelay] : 0.0;
        ASSERT_EQ(out[i], float(double(in[i]) + delayed)) << "frame " << i;
    }
}

// Delay 1.0 is count 32, and 32 quarter beats of 5512.5 samples would need 176400. The length is
// held at 88199, one less than the ring's 88200 slots, since a full turn would put the write index
// on top of the read index.
TEST_P(LiteEngine, LongestDelayStillReturnsTheImpulse) {
    setDelayOnlyWithoutFilters(0.5f);
    effect.setParameter(TapeDelayCI::kDelay, 1.0f);
    ASSERT_EQ(effect.getDelaySamples(), 88199);
    EXPECT_EQ(effect.getWriteIndex(), 88199);
    const std::vector<float> out = renderImpulse(2 * 88199 + 5, 4096);
    EXPECT_EQ(framesAbove(out, kSilence), (std::vector<int>{88199, 2 * 88199}));
    EXPECT_EQ(out[2 * 88199], 0.5f);
}

TEST_P(LiteEngine, BlockSizesDoNotChangeTheResult) {
    effect.setParameter(TapeDelayCI::kFeedback, 0.7f);
    effect.setParameter(TapeDelayCI::kHighCutoff, 0.4f);
    effect.setParameter(TapeDelayCI::kLowCutoff, 0.2f);
    effect.setParameter(TapeDelayCI::kDelay, 0.0f);
    // Long enough that both indices wrap around the ring.
    const std::vector<float> in = noise(100000);
    // A second effect with the same parameters, copied through getParameter, renders the input in
    // a single call and gives the result that the split run has to match.
    TapeDelayCI reference;
    for (int32_t index = 0; index < TapeDelayCI::kNumParams; ++index)
        reference.setParameter(index, effect.getParameter(index));
    std::vector<float> whole(in.size(), 0.0f);
    float* referenceIn = const_cast<float*>(in.data());
    float* referenceOut = whole.data();
    reference.processReplacing(&referenceIn, &referenceOut, int32_t(in.size()));

    std::vector<float> split(in.size(), 0.0f);
    // Zero and negative sizes are mixed in to show that they neither advance the line nor upset
    // the blocks after them. One round covers 35165 frames, so the third round reaches the end and
    // its last block is cut to the 24505 frames that remain.
    const int32_t sizes[] = {1, 0, 3, 64, -5, 1000, 4097, 30000};
    size_t start = 0;
    for (size_t block = 0; start < in.size(); ++block) {
        const int32_t size = sizes[block % std::size(sizes)];
        const int32_t frames = int32_t(std::min(in.size() - start, size_t(std::max(size, 0))));
        float* blockIn = const_cast<float*>(in.data()) + start;
        float* blockOut = split.data() + start;
        // A negative size is passed on unchanged, while start moves by frames, which is 0 in that
        // case.
        effect.processReplacing(&blockIn, &blockOut, size < 0 ? size : frames);
        start += size_t(frames);
    }
    EXPECT_EQ(split, whole);
    EXPECT_EQ(effect.getReadIndex(), reference.getReadIndex());
    // 100000 frames in a ring of 88200 slots leave the read index at 11800, which proves that it
    // wrapped.
    EXPECT_EQ(effect.getReadIndex(), int32_t(in.size() % 88200));
    EXPECT_EQ(effect.getWriteIndex(), reference.getWriteIndex());
}

TEST_P(LiteEngine, EmptyBlocksChangeNothing) {
    // Moves the read index away from 0 first, so a reset to the start would be noticed as well as
    // a step.
    render(noise(300));
    const int32_t readIndex = effect.getReadIndex();
    std::vector<float> in(4, 0.5f);
    // The output starts at 0.25, a value neither method would leave behind by clearing the buffer
    // or by adding the input to it.
    std::vector<float> out(4, 0.25f);
    float* inputs = in.data();
    float* outputs = out.data();
    for (const int32_t frames : {0, -1, -100000}) {
        effect.process(&inputs, &outputs, frames);
        effect.processReplacing(&inputs, &outputs, frames);
    }
    EXPECT_EQ(out, std::vector<float>(4, 0.25f));
    EXPECT_EQ(effect.getReadIndex(), readIndex);
}

// One effect adds to a buffer holding 0.25 while its twin overwrites the same content, so the two
// results must differ by exactly 0.25 in each frame. A twin is needed because rendering changes
// the line.
TEST_P(LiteEngine, ProcessAddsAndProcessReplacingOverwrites) {
    setDelayOnlyWithoutFilters(0.5f);
    effect.setParameter(TapeDelayCI::kMix, kWetAndDry);
    effect.setParameter(TapeDelayCI::kDelay, 0.0f);
    TapeDelayCI twin;
    for (int32_t index = 0; index < TapeDelayCI::kNumParams; ++index)
        twin.setParameter(index, effect.getParameter(index));

    // Dyadic input and gains keep every sum exact, so the two must agree bit for bit.
    std::vector<float> in(20000);
    // Seventeen values from -1 to 1 in steps of 1/8. At 5512 samples of delay, 20000 frames hold
    // three repeats, so the feedback of 0.5 adds only a few more binary digits.
    for (size_t i = 0; i < in.size(); ++i) in[i] = float(int(i % 17) - 8) / 8.0f;
    std::vector<float> added(in.size(), 0.25f);
    std::vector<float> replaced(in.size(), 0.25f);
    renderOnto(in, added, false, 256);
    float* twinIn = in.data();
    float* twinOut = replaced.data();
    twin.processReplacing(&twinIn, &twinOut, int32_t(in.size()));
    for (size_t i = 0; i < in.size(); ++i)
        ASSERT_EQ(added[i], replaced[i] + 0.25f) << "frame " << i;
    EXPECT_EQ(replaced[0], in[0]);
}

// Input and output are the same buffer here, so each input sample has to be read before its output
// is stored. The separate-buffer run gives the expected result.
TEST_P(LiteEngine, ReplacingMayRunInPlace) {
    effect.setParameter(TapeDelayCI::kHighCutoff, 0.4f);
    effect.setParameter(TapeDelayCI::kDelay, 0.0f);
    TapeDelayCI twin;
    for (int32_t index = 0; index < TapeDelayCI::kNumParams; ++index)
        twin.setParameter(index, effect.getParameter(index));
    const std::vector<float> in = noise(20000);
    const std::vector<float> separate = render(in);
    std::vector<float> shared = in;
    float* buffer = shared.data();
    twin.processReplacing(&buffer, &buffer, int32_t(shared.size()));
    EXPECT_EQ(shared, separate);
}

TEST_P(LiteEngine, SuspendSilencesTheLineAndKeepsThePosition) {
    setDelayOnlyWithoutFilters(0.9f);
    // Runs past the first echo, so the line holds the impulse written back by the feedback;
    // without suspend it would return within the silent render below.
    renderImpulse(kDefaultDelay + 100);
    const int32_t readIndex = effect.getReadIndex();
    effect.suspend();
    EXPECT_EQ(effect.getReadIndex(), readIndex);
    EXPECT_EQ(framesAbove(render(std::vector<float>(3 * kDefaultDelay, 0.0f)), kSilence),
              std::vector<int>{});
}

TEST_P(LiteEngine, ProgramSelectionKeepsTheLine) {
    setDelayOnlyWithoutFilters(0.5f);
    renderImpulse(100);
    effect.setProgram(0);
    // Mix is set to delay only again, so the check does not depend on the Mix value that selecting
    // the program brings. The impulse went in 100 frames ago and is therefore due at 16537 - 100 =
    // 16437.
    effect.setParameter(TapeDelayCI::kMix, kWetOnly);
    const std::vector<float> out = render(std::vector<float>(kDefaultDelay, 0.0f));
    EXPECT_EQ(framesAbove(out, kSilence), std::vector<int>{kDefaultDelay - 100});
}

TEST_P(LiteEngine, DelayChangePlacesTheWriteIndexFromTheCurrentReadIndex) {
    setDelayOnlyWithoutFilters(0.0f);
    renderImpulse(100);
    effect.setParameter(TapeDelayCI::kDelay, 0.1f);  // count 4: a whole beat
    constexpr int32_t kBeat = 22050;
    ASSERT_EQ(effect.getDelaySamples(), kBeat);
    EXPECT_EQ(effect.getWriteIndex(), 100 + kBeat);

    // What is already in the line stays where it was written; new input takes the new length.
    std::vector<float> in(kBeat + 1, 0.0f);
    // Half the level of the first impulse, so the two echoes can be told apart: the old one at
    // 16437 with 1.0 and the new one at 22050 with 0.5.
    in[0] = 0.5f;
    const std::vector<float> out = render(in);
    EXPECT_EQ(framesAbove(out, kSilence), (std::vector<int>{kDefaultDelay - 100, kBeat}));
    EXPECT_EQ(out[kDefaultDelay - 100], 1.0f);
    EXPECT_EQ(out[kBeat], 0.5f);
}

// A stretch of a rendered signal.
std::vector<float> window(const std::vector<float>& signal, int start, int length) {
    // The caller must have rendered at least start + length frames, since the range is not
    // checked.
    return std::vector<float>(signal.begin() + start, signal.begin() + start + length);
}

// One pass through filters set up as the effect's own, in the effect's order.
std::vector<float> filtered(std::vector<float> samples, float highCut, float lowCut, int stages) {
    // New filters on each call, so a pass starts with empty histories. Stages and cutoffs have to
    // match the effect's, and low-pass comes before high-pass. The samples are taken by value,
    // which leaves the caller's signal as it was.
    FilterLP lowPass(44100.0f, 1, 4000.0f);
    FilterHP highPass(44100.0f, 1, 1000.0f);
    lowPass.setStages(stages);
    highPass.setStages(stages);
    lowPass.setCutoff(highCut);
    highPass.setCutoff(lowCut);
    for (float& x : samples) {
        lowPass.processSample(&x);
        highPass.processSample(&x);
    }
    return samples;
}

void expectNear(const std::vector<float>& actual, const std::vector<float>& expected,
                const char* what) {
    // Stops before the loop if the lengths differ, as the loop would read past the shorter one. A
    // failed ASSERT leaves this helper only; the calling test goes on.
    ASSERT_EQ(actual.size(), expected.size());
    for (size_t i = 0; i < actual.size(); ++i)
        ASSERT_NEAR(actual[i], expected[i], 1e-6f) << what << ", frame " << i;
}

// The filter tails left from earlier passes have died away long before the next repeat, so
// each repeat matches a fresh pass to within rounding.
TEST_P(LiteEngine, DigitalRepeatsCarryOnePassOfTheFiltersAnalogOneMoreEach) {
    constexpr float kFeedback = 0.5f;
    constexpr float kHighCut = 0.3f;
    constexpr float kLowCut = 0.3f;
    // Must agree with the stage count that both Placement values select, as the reference filters
    // are built from it.
    constexpr int kStages = 2;
    // Much shorter than the delay of 16537, so a window never reaches into the next repeat. The
    // render below ends exactly where the second window does.
    constexpr int kWindow = 2000;
    effect.setParameter(TapeDelayCI::kMix, kWetOnly);
    effect.setParameter(TapeDelayCI::kFeedback, kFeedback);
    effect.setParameter(TapeDelayCI::kHighCutoff, kHighCut);
    effect.setParameter(TapeDelayCI::kLowCutoff, kLowCut);
    const std::vector<float> out = renderImpulse(2 * kDefaultDelay + kWindow);
    const std::vector<float> first = window(out, kDefaultDelay, kWindow);
    const std::vector<float> second = window(out, 2 * kDefaultDelay, kWindow);

    std::vector<float> impulse(kWindow, 0.0f);
    impulse[0] = 1.0f;
    expectNear(first, filtered(impulse, kHighCut, kLowCut, kStages), "first repeat");
    // What the line feeds back is the first repeat at half level. In the digital placement the
    // filters act before the loop, so this is already the second repeat; in the analog placement
    // the loop runs through the filters, which adds another pass.
    std::vector<float> fedBack = first;
    for (float& x : fedBack) x *= kFeedback;
    if (GetParam().analog)
        expectNear(second, filtered(fedBack, kHighCut, kLowCut, kStages), "second repeat");
    else
        expectNear(second, fedBack, "second repeat");
}

INSTANTIATE_TEST_SUITE_P(Placements, LiteEngine, kPlacements);

// A quarter beat at 120 bpm and 48000 Hz is 6000 samples, and three of them make 18000. Feedback
// is off, so no other frame rises above silence.
TEST_F(LiteEffect, ImpulseAtFortyEightKilohertzReturnsAfterEighteenThousandFrames) {
    setDelayOnlyWithoutFilters(0.0f);
    effect.setSampleRate(48000.0f);
    EXPECT_EQ(framesAbove(renderImpulse(20000), kSilence), std::vector<int>{18000});
}

TEST_F(LiteEffect, CornersOfEveryParameterKeepTheOutputFinite) {
    // Besides the ends and the middle of the range, values a host should not send: below 0, above
    // 1, not a number and infinite.
    const float corners[] = {0.0f, 0.5f, 1.0f, -1.0f, 2.0f, NAN, INFINITY};
    const std::vector<float> in = noise(3000);
    for (int32_t index = 0; index < TapeDelayCI::kNumParams; ++index) {
        for (const float value : corners) {
            effect.setProgram(0);
            // Full feedback is the demanding case, because repeats do not fade. Selecting a
            // program does not empty the line, so what earlier rounds left there is still heard in
            // later ones.
            effect.setParameter(TapeDelayCI::kFeedback, 1.0f);
            effect.setParameter(TapeDelayCI::kTempo, 1.0f);
            effect.setParameter(TapeDelayCI::kMeasure, 0.0f);
            effect.setParameter(TapeDelayCI::kDelay, 0.0f);
            // Comes last so that the corner value also takes effect when index is one of the four
            // parameters set just above.
            effect.setParameter(index, value);
            // A NaN or an infinity that entered the line would return with the feedback, so
            // checking the output also covers what was stored. The blocks of 333 frames do not
            // divide 3000 evenly, so the last one is shorter.
            for (const float x : render(in, 333))
                ASSERT_TRUE(std::isfinite(x) && std::fabs(x) < 1e3f)
                    << "parameter " << index << " at " << value << " gave " << x;
        }
    }
}

}  // namespace
}  // namespace ondrel::testing
