// The audio engine: echo positions and gains, feedback, filter placement, auto-pan, block
// handling and the two entry points.
#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <vector>

#include "EchoRender.h"
#include "TapeDelayFixture.h"

namespace ondrel::testing {
namespace {

using P = TapeDelay::Parameter;

// Filters off in both: the placement alone must not change what the lines do.
constexpr float kDigital = 0.0f;
// Besides the placement, the value also picks the number of filter stages: one at 0.0, four at
// 1.0. That has no effect on the echoes here because both cutoffs stay at their defaults, where
// neither filter is active.
constexpr float kAnalog = 1.0f;

class TapeDelayPlacements : public ::testing::TestWithParam<float> {};

TEST_P(TapeDelayPlacements, ImpulseWithoutFeedbackGivesOneEchoPerLineAtItsGains) {
    auto effect =
        makeTapeDelay({{P::kFeedback1, 0.0f}, {P::kFeedback2, 0.0f}, {P::kFilter, GetParam()}});
    const Stereo out = render(*effect, impulses(2 * kDefaultDelay2, {0}));
    EXPECT_EQ(echoesOf(out.left), (std::vector<Echo>{{kDefaultDelay1, effect->getLeftGain1()},
                                                     {kDefaultDelay2, effect->getLeftGain2()}}));
    EXPECT_EQ(echoesOf(out.right), (std::vector<Echo>{{kDefaultDelay1, effect->getRightGain1()},
                                                      {kDefaultDelay2, effect->getRightGain2()}}));
}

// Each line alone, in both placements: the j-th repeat of an impulse carries feedback^(j-1),
// and the line's value is rounded to float on every pass through the ring.
TEST_P(TapeDelayPlacements, RepeatsDecayByTheFeedbackGain) {
    // Each row pairs one line's feedback parameter with the other line's volume, so that the loop
    // can mute the other line and read its own gains through the member pointers. Mixing up the
    // rows would measure the wrong line.
    const struct {
        int32_t feedback;
        int32_t otherVol;
        int32_t length;
        float (TapeDelay::*leftGain)();
        float (TapeDelay::*rightGain)();
    } lines[] = {{P::kFeedback1, P::kVol2, kDefaultDelay1, &TapeDelay::getLeftGain1,
                  &TapeDelay::getRightGain1},
                 {P::kFeedback2, P::kVol1, kDefaultDelay2, &TapeDelay::getLeftGain2,
                  &TapeDelay::getRightGain2}};
    for (const auto& line : lines) {
        auto effect = makeTapeDelay({{line.otherVol, 0.0f}, {P::kFilter, GetParam()}});
        // The expected values below are computed with the literal 0.4f, so a changed default must
        // stop the test here rather than appear as six wrong echoes.
        ASSERT_EQ(effect->getParameter(line.feedback), 0.4f);
        const std::size_t repeats = 6;
        const Stereo out = render(*effect, impulses(repeats * line.length + 1, {0}));

        std::vector<Echo> left, right;
        float inRing = 1.0f;
        for (std::size_t j = 1; j <= repeats; ++j) {
            const std::size_t frame = j * std::size_t(line.length);
            // The product is formed in double and rounded to float once, on output. Echoes are
            // compared exactly, so a different order of rounding here could miss by one float
            // step.
            left.push_back({frame, float(double((*effect.*line.leftGain)()) * inRing)});
            right.push_back({frame, float(double((*effect.*line.rightGain)()) * inRing)});
            // Updated after the pushes: the first echo leaves the ring at 1.0, the second at 0.4f,
            // the third at 0.4f * 0.4f rounded to float. The output gain stays out of this value
            // because it does not circulate.
            inRing = float(double(0.4f) * inRing);
        }
        EXPECT_EQ(echoesOf(out.left), left) << line.length;
        EXPECT_EQ(echoesOf(out.right), right) << line.length;
    }
}

INSTANTIATE_TEST_SUITE_P(Both, TapeDelayPlacements, ::testing::Values(kDigital, kAnalog),
                         [](const auto& info) {
                             // An exact comparison is enough, since the parameter is one of the
                             // two constants themselves.
                             return info.param == kAnalog ? "Analog" : "Digital";
                         });

// Noise in, and the host's buffers keep exactly what they held until the shorter line's first
// echo: the input itself never reaches the outputs.
TEST(TapeDelayEngine, OutputsHoldTheirContentsUntilTheFirstEcho) {
    auto effect = makeTapeDelay({{P::kHighCutoff, 0.6f}, {P::kLowCutoff, 0.1f}});
    const std::vector<float> input = noise(kDefaultDelay1 + 100);
    const Stereo held{noise(input.size(), 7), noise(input.size(), 8)};
    Stereo out = held;
    renderOnto(*effect, input, out, Entry::kProcess, {300, 1, 4096});
    // The index of the first difference has to be exactly 16537. An earlier one means that
    // something leaked into the outputs, a later one that the echo came late.
    EXPECT_EQ(firstDifference(out.left, held.left), kDefaultDelay1);
    EXPECT_EQ(firstDifference(out.right, held.right), kDefaultDelay1);
}

// With a single echo per frame the sum onto the held value is exact, so process must give
// held + what processReplacing writes, bit for bit.
TEST(TapeDelayEngine, ProcessAddsOntoWhatTheOutputsHeld) {
    // Without feedback each impulse gives one echo per line, which keeps the echoes few enough to
    // place by hand.
    const std::initializer_list<Setting> settings = {{P::kFeedback1, 0.0f}, {P::kFeedback2, 0.0f}};
    auto accumulating = makeTapeDelay(settings);
    auto replacing = makeTapeDelay(settings);
    const std::vector<float> input = impulses(2 * kDefaultDelay2, {0, 5, 20000});
    Stereo held{noise(input.size(), 3), noise(input.size(), 4)};
    Stereo out = held;
    renderOnto(*accumulating, input, out, Entry::kProcess);
    const Stereo added = render(*replacing, input, Entry::kProcessReplacing);
    for (std::size_t frame = 0; frame < input.size(); ++frame) {
        ASSERT_EQ(out.left[frame], float(double(held.left[frame]) + added.left[frame])) << frame;
        ASSERT_EQ(out.right[frame], float(double(held.right[frame]) + added.right[frame])) << frame;
    }
    // Three impulses through two lines. The count also guards the loop above, which would pass on
    // a silent render as long as process left the held values alone.
    EXPECT_EQ(echoesOf(added.left).size(), 6u);
}

// Auto-pan on both lines, both filters, feedback: everything the engine can do at once.
std::unique_ptr<TapeDelay> makeBusyEffect(float filterMode) {
    return makeTapeDelay({{P::kPan1, 0.9f},
                          {P::kPan2, 0.7f},
                          {P::kWave2, 0.45f},
                          {P::kSpeed1, 0.0f},
                          {P::kFeedback1, 0.7f},
                          {P::kHighCutoff, 0.6f},
                          {P::kLowCutoff, 0.15f},
                          {P::kFilter, filterMode}});
}

// The parameter is the filter mode passed to makeBusyEffect, so each test runs with the filters on
// the input and again with them in the loop.
class TapeDelayBusy : public ::testing::TestWithParam<float> {};

// Two effects with equal settings are needed because rendering moves the rings, filters and LFOs
// on; a second render by the same effect would start from a different state.
TEST_P(TapeDelayBusy, ReplacingWritesWhatProcessAddsOntoZeros) {
    auto accumulating = makeBusyEffect(GetParam());
    auto replacing = makeBusyEffect(GetParam());
    const std::vector<float> input = noise(100000);
    const std::vector<int32_t> blocks = {512, 3, 2048, 1};
    const Stereo added = render(*accumulating, input, Entry::kProcess, blocks);
    // NaN as the previous content exposes a frame that is skipped or added onto: either would
    // leave NaN in the buffer, which cannot match the accumulated result.
    const float nan = std::nanf("");
    Stereo written{std::vector<float>(input.size(), nan), std::vector<float>(input.size(), nan)};
    renderOnto(*replacing, input, written, Entry::kProcessReplacing, blocks);
    EXPECT_EQ(firstDifference(written.left, added.left), -1);
    EXPECT_EQ(firstDifference(written.right, added.right), -1);
}

// A host may pass the same buffer as input and left output. The engine then has to read a frame's
// input before it writes that frame, or echoes would enter the lines in place of the signal.
TEST_P(TapeDelayBusy, ReplacingMayWriteOutputZeroOverTheInput) {
    auto separate = makeBusyEffect(GetParam());
    auto inPlace = makeBusyEffect(GetParam());
    const std::vector<float> input = noise(60000);
    const Stereo expected = render(*separate, input, Entry::kProcessReplacing, {700});

    std::vector<float> shared = input;
    std::vector<float> right(input.size());
    for (std::size_t done = 0; done < input.size(); done += 700) {
        // 60000 is not a multiple of 700, so after 85 full blocks the last one is cut to 500
        // frames to stay inside the buffers.
        const int32_t frames = int32_t(std::min<std::size_t>(700, input.size() - done));
        float* inputs[] = {shared.data() + done};
        // Only the left output overlaps the input; the right one has a buffer of its own.
        float* outputs[] = {shared.data() + done, right.data() + done};
        inPlace->processReplacing(inputs, outputs, frames);
    }
    // By now the left output has replaced the noise in shared block by block.
    EXPECT_EQ(firstDifference(shared, expected.left), -1);
    EXPECT_EQ(firstDifference(right, expected.right), -1);
}

TEST_P(TapeDelayBusy, ResultDoesNotDependOnBlockSplitting) {
    const std::vector<float> input = noise(200000);
    auto reference = makeBusyEffect(GetParam());
    const Stereo expected = render(*reference, input, Entry::kProcess, {512});
    // The splits range from single frames to one call for the whole signal, with an empty block in
    // the middle of one of them. State kept per block instead of per frame, such as an LFO updated
    // once per call, would make them differ.
    const std::vector<std::vector<int32_t>> splits = {
        {1}, {7, 1000, 3, 0, 88199}, {88201}, {200000}, {4410}};
    for (const std::vector<int32_t>& split : splits) {
        // A fresh effect for each split, so that all of them start from the same empty rings and
        // LFO positions as the reference.
        auto effect = makeBusyEffect(GetParam());
        const Stereo out = render(*effect, input, Entry::kProcess, split);
        EXPECT_EQ(firstDifference(out.left, expected.left), -1) << split.size();
        EXPECT_EQ(firstDifference(out.right, expected.right), -1) << split.size();
        // Equal sound is not the whole state: the read position must also have moved by the same
        // number of frames.
        EXPECT_EQ(effect->getReadIndex(), reference->getReadIndex());
    }
}

INSTANTIATE_TEST_SUITE_P(Both, TapeDelayBusy, ::testing::Values(0.3f, 0.9f),
                         [](const auto& info) { return info.param > 0.5f ? "Analog" : "Digital"; });

TEST(TapeDelayEngine, BlocksLongerThanTheRingWrapAsOftenAsNeeded) {
    auto effect = makeTapeDelay({{P::kFeedback1, 0.0f}, {P::kFeedback2, 0.0f}, {P::kVol2, 0.0f}});
    // Three full turns of the ring plus five frames in a single call, so one wrap per block would
    // not be enough.
    const std::size_t frames = 3 * kRingLength + 5;
    const Stereo out = render(*effect, impulses(frames, {0, 88190, 150000, 240000}),
                              Entry::kProcess, {int32_t(frames)});
    const float gain = effect->getRightGain1();
    EXPECT_EQ(echoesOf(out.right), (std::vector<Echo>{{kDefaultDelay1, gain},
                                                      {88190 + kDefaultDelay1, gain},
                                                      {150000 + kDefaultDelay1, gain},
                                                      {240000 + kDefaultDelay1, gain}}));
    // The whole turns cancel out and the five frames left over remain.
    EXPECT_EQ(effect->getReadIndex(), 5);
}

TEST(TapeDelayEngine, EmptyOrNegativeBlocksDoNothing) {
    auto effect = makeTapeDelay();
    // Moves the read index to 1000 first, so that an untouched index can be told from one that was
    // reset to 0.
    render(*effect, noise(1000));
    float in = 0.5f, left = 0.25f, right = 0.75f;
    float* inputs[] = {&in};
    float* outputs[] = {&left, &right};
    // INT32_MIN is the one count whose negation does not fit into int32_t. The buffers hold a
    // single sample, so a count taken as unsigned would run far past them.
    for (int32_t frames : {0, -1, INT32_MIN}) {
        effect->process(inputs, outputs, frames);
        effect->processReplacing(inputs, outputs, frames);
    }
    EXPECT_EQ(effect->getReadIndex(), 1000);
    EXPECT_EQ(left, 0.25f);
    EXPECT_EQ(right, 0.75f);
}

// Pan has to be above 0.5 for the LFO to have any depth; wave picks the shape by its band, and
// line is 1 or 2.
struct LfoCase {
    const char* what;
    int line;
    float pan;
    float wave;
    // Lets GoogleTest print the case by name when it fails instead of dumping the bytes of the
    // struct.
    friend std::ostream& operator<<(std::ostream& os, const LfoCase& c) { return os << c.what; }
};

class TapeDelayAutoPan : public ::testing::TestWithParam<LfoCase> {};

// One line alone, unity gains and a constant 1.0 in its ring: its outputs are then its two
// LFO factors, m on the right and 2 - m on the left, with m the modulator's tick of the frame.
TEST_P(TapeDelayAutoPan, FactorsOfALineAddUpToTwoOnEveryFrame) {
    const LfoCase& c = GetParam();
    const bool first = c.line == 1;
    // With auto-pan the volume itself is the gain on both sides, so 1.0 gives unity. Speed 0
    // selects the shortest cycle at this tempo, 22050 / 4 = 5512 samples.
    auto effect = makeTapeDelay({{first ? P::kVol2 : P::kVol1, 0.0f},
                                 {first ? P::kVol1 : P::kVol2, 1.0f},
                                 {first ? P::kFeedback1 : P::kFeedback2, 0.0f},
                                 {first ? P::kPan1 : P::kPan2, c.pan},
                                 {first ? P::kWave1 : P::kWave2, c.wave},
                                 {first ? P::kSpeed1 : P::kSpeed2, 0.0f}});
    const int32_t length = first ? kDefaultDelay1 : kDefaultDelay2;
    // A copy, taken after the settings and before the render, so that it starts at the same phase
    // as the engine's LFO and can be ticked alongside it.
    Modulator lfo = first ? effect->getModulator1() : effect->getModulator2();
    const float depth = lfo.getDepth();
    // With zero depth the factor would stay at 1 and the checks below would show nothing about the
    // sweep.
    ASSERT_GT(depth, 0.0f);

    const Stereo out =
        render(*effect, std::vector<float>(length + 12000, 1.0f), Entry::kProcess, {1000, 1, 333});
    float lowest = 2.0f, highest = 0.0f;
    for (std::size_t frame = 0; frame < out.left.size(); ++frame) {
        // Ticked before the skip below because the engine's LFO runs from the first frame, while
        // the ring is still silent. Ticking only on audible frames would leave this copy behind by
        // the length of the line.
        const float m = lfo.tick();
        if (frame < std::size_t(length)) continue;
        ASSERT_EQ(out.right[frame], m) << frame;
        ASSERT_EQ(out.left[frame], float(2.0 - double(m))) << frame;
        ASSERT_GE(m, 1.0f - depth) << frame;
        ASSERT_LE(m, 1.0f + depth) << frame;
        lowest = std::min(lowest, m);
        highest = std::max(highest, m);
    }
    // The 12000 frames span more than two cycles of 5512: the sweep covers the full width.
    EXPECT_NEAR(lowest, 1.0f - depth, 1e-3f);
    EXPECT_NEAR(highest, 1.0f + depth, 1e-3f);
}

// The five waves reach each LFO shape once, and the pans give full, half and narrow widths.
INSTANTIATE_TEST_SUITE_P(Cases, TapeDelayAutoPan,
                         ::testing::Values(LfoCase{"Line1SineFull", 1, 1.0f, 0.0f},
                                           LfoCase{"Line1SquareHalf", 1, 0.75f, 0.2f},
                                           LfoCase{"Line1TriangleFull", 1, 1.0f, 0.4f},
                                           LfoCase{"Line2SawUpFull", 2, 1.0f, 0.6f},
                                           LfoCase{"Line2SawDownNarrow", 2, 0.6f, 1.0f}),
                         [](const auto& info) { return info.param.what; });

// Pan 0.5 is the first value in the auto-pan range and has no width, so the LFO has nothing to do
// and must not advance.
TEST(TapeDelayAutoPanOff, LeavesTheModulatorWhereItStands) {
    auto effect = makeTapeDelay({{P::kPan1, 0.5f}});
    const Modulator::Playhead before = effect->getModulator1().playhead();
    const Stereo out = render(*effect, std::vector<float>(kDefaultDelay1 + 10, 1.0f));
    EXPECT_EQ(effect->getModulator1().getPhase(), before.phase);
    EXPECT_EQ(effect->getModulator1().getIndex(), before.index);
    EXPECT_EQ(out.right[kDefaultDelay1 + 5], 0.5f);  // vol 0.5 on each side, factor 1
}

// The fraction of an echo's energy above 3 kHz, from its DFT over a window.
double brightness(const std::vector<float>& signal, std::size_t start) {
    constexpr std::size_t kWindow = 2048;
    constexpr double kSampleRate = 44100.0;
    constexpr double kSplit = 3000.0;
    constexpr double kPi = 3.14159265358979323846;  // M_PI is not standard C++
    double above = 0.0, total = 0.0;
    // Bin 0 is left out so that a constant offset does not count as tone. Bins are 44100 / 2048,
    // about 21.5 Hz, apart, so the upper part starts at bin 140, near 3015 Hz.
    for (std::size_t bin = 1; bin < kWindow / 2; ++bin) {
        double re = 0.0, im = 0.0;
        for (std::size_t n = 0; n < kWindow; ++n) {
            // Taking the product modulo the window keeps the angle within one turn, which leaves
            // sine and cosine their full precision for high bins.
            const double angle = 2.0 * kPi * double(bin * n % kWindow) / double(kWindow);
            re += signal[start + n] * std::cos(angle);
            im -= signal[start + n] * std::sin(angle);
        }
        const double energy = re * re + im * im;
        total += energy;
        if (double(bin) * kSampleRate / double(kWindow) >= kSplit) above += energy;
    }
    // A ratio does not change with level, so echoes that feedback has made quieter can be compared
    // directly. The window must hold some signal, since silence would give 0 / 0.
    return above / total;
}

std::vector<double> echoBrightness(float filterMode) {
    auto effect = makeTapeDelay({{P::kVol2, 0.0f},
                                 {P::kFeedback1, 0.8f},
                                 {P::kHighCutoff, 0.52f},
                                 {P::kLowCutoff, 0.3f},
                                 {P::kFilter, filterMode}});
    // Five line lengths hold four echoes, the last starting at 4 * 16537 = 66148; a fifth would
    // begin on the first frame after the end. Each has 16537 frames until the next, far more than
    // the 2048 that are measured.
    const Stereo out = render(*effect, impulses(5 * kDefaultDelay1, {0}));
    std::vector<double> perEcho;
    for (std::size_t echo = 1; echo <= 4; ++echo)
        perEcho.push_back(brightness(out.right, echo * kDefaultDelay1));
    return perEcho;
}

TEST(TapeDelayFilterPlacement, DigitalRepeatsKeepTheirToneAnalogOnesGetDarker) {
    const std::vector<double> digital = echoBrightness(0.25f);  // three stages on the input
    const std::vector<double> analog = echoBrightness(0.9f);    // three stages in the loop
    // Makes sure that the first echo has high frequencies worth comparing. Near zero, the relative
    // tolerance below would measure little but rounding.
    EXPECT_GT(digital[0], 0.01);
    for (std::size_t echo = 1; echo < digital.size(); ++echo) {
        EXPECT_NEAR(digital[echo], digital[0], 1e-6 * digital[0]) << echo;
        // In the loop each repeat goes through the filters once more than the one before, so its
        // share of high frequencies has to drop by over a fifth every time.
        EXPECT_LT(analog[echo], 0.8 * analog[echo - 1]) << echo;
    }
}

}  // namespace
}  // namespace ondrel::testing
