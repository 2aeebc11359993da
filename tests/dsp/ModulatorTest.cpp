/*
 * Checks the modulator, a table holding one cycle of a wave and a position that moves through it.
 * Shape, depth, scale and offset mode decide the entries; the cycle length decides how many frames
 * each entry lasts. The two sides are independent, so a new shape or depth leaves the position
 * alone and a new cycle length leaves the table alone. The table tests read entry directly, while
 * the stepping tests call tick, which moves first and then returns the entry at the new index.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <vector>

#include "Modulator.h"

namespace ondrel {
namespace {

// How the full effect builds its modulators: centred, scaled by 2, a 0.15 Hz cycle at 44100 Hz.
Modulator makeEffectModulator(float depth = 0.5f, signed char shape = Modulator::kSine) {
    // A cycle lasts 44100 / 0.15 = 294000 frames, which over 4000 entries makes 73.5 frames each.
    // Shape and depth are then set through the setters, so their rebuilding of the table is
    // exercised too.
    Modulator modulator(Modulator::kCentred, Modulator::kSine, 2.0f, 44100.0f, 0.15f, 0.5f);
    modulator.setShape(shape);
    modulator.setDepth(depth);
    return modulator;
}

std::vector<int> indicesOverTicks(Modulator& modulator, int ticks) {
    std::vector<int> indices;
    for (int i = 0; i < ticks; ++i) {
        const float value = modulator.tick();
        // EXPECT rather than ASSERT, because the ASSERT macros return without a value and need a
        // void function.
        EXPECT_EQ(value, modulator.entry(modulator.getIndex()));
        indices.push_back(modulator.getIndex());
    }
    return indices;
}

TEST(ModulatorTable, EffectConstructionGivesASineFromOneAndAHalfToAHalf) {
    const Modulator modulator(Modulator::kCentred, Modulator::kSine, 2.0f, 44100.0f, 0.15f, 0.5f);
    EXPECT_EQ(modulator.getStepLength(), 73.5f);
    EXPECT_EQ(modulator.getIndex(), 0);
    EXPECT_EQ(modulator.getPhase(), 0.0f);
    EXPECT_EQ(modulator.entry(0), 1.5f);
    // The single-precision pi leaves the quarter points a few units in the last place off.
    EXPECT_NEAR(modulator.entry(1000), 1.0f, 1e-6);
    EXPECT_NEAR(modulator.entry(2000), 0.5f, 1e-6);
    EXPECT_NEAR(modulator.entry(3000), 1.0f, 1e-6);
}

struct EntryCase {
    signed char shape;
    int entry;
    float value;
    bool exact;  // false where the sine's single-precision pi leaves a rounding residue
};

std::ostream& operator<<(std::ostream& out, const EntryCase& c) {
    return out << Modulator::shapeName(c.shape) << " entry " << c.entry;
}

class ModulatorFullDepth : public ::testing::TestWithParam<EntryCase> {};

// Centred and scaled by 2, the wave spans 1 - depth to 1 + depth, here 0 to 2. The square's cases
// leave entries 1800 to 1999 open, and the saws reach their far end at 3800, not at the last
// entry.
TEST_P(ModulatorFullDepth, SpansZeroToTwo) {
    const EntryCase c = GetParam();
    const Modulator modulator = makeEffectModulator(1.0f, c.shape);
    if (c.exact)
        EXPECT_EQ(modulator.entry(c.entry), c.value);
    else
        EXPECT_NEAR(modulator.entry(c.entry), c.value, 1e-6);
}

INSTANTIATE_TEST_SUITE_P(Entries, ModulatorFullDepth,
                         ::testing::Values(EntryCase{Modulator::kSine, 0, 2.0f, true},
                                           EntryCase{Modulator::kSine, 1000, 1.0f, false},
                                           EntryCase{Modulator::kSine, 2000, 0.0f, false},
                                           EntryCase{Modulator::kSine, 3000, 1.0f, false},
                                           EntryCase{Modulator::kSquare, 0, 2.0f, true},
                                           EntryCase{Modulator::kSquare, 1799, 2.0f, true},
                                           EntryCase{Modulator::kSquare, 2000, 0.0f, true},
                                           EntryCase{Modulator::kSquare, 3799, 0.0f, true},
                                           EntryCase{Modulator::kTriangle, 0, 2.0f, true},
                                           EntryCase{Modulator::kTriangle, 2000, 0.0f, true},
                                           EntryCase{Modulator::kSawUp, 0, 0.0f, true},
                                           EntryCase{Modulator::kSawUp, 3800, 2.0f, true},
                                           EntryCase{Modulator::kSawDown, 0, 2.0f, true},
                                           EntryCase{Modulator::kSawDown, 3800, 0.0f, true}));

// The centre 0.5 times the scale 2 is exactly 1, so even the sine must leave no rounding residue.
TEST(ModulatorTable, ZeroDepthIsExactlyOneEverywhereForEveryShape) {
    for (signed char shape = 0; shape < Modulator::kShapeCount; ++shape) {
        const Modulator modulator = makeEffectModulator(0.0f, shape);
        for (int i = 0; i < Modulator::kTableSize; ++i)
            ASSERT_EQ(modulator.entry(i), 1.0f) << "shape " << int(shape) << " entry " << i;
    }
}

// Programs re-apply every value, and unchanged values keep the table: whatever path a
// modulator took to its shape and depth, its table is that of a fresh one.
TEST(ModulatorTable, AnyPathToAShapeAndDepthGivesTheFreshTable) {
    for (signed char shape = 0; shape < Modulator::kShapeCount; ++shape) {
        const signed char other = (shape + 1) % Modulator::kShapeCount;
        Modulator modulator = makeEffectModulator(0.6f, shape);
        // At zero depth the table is flat and holds no trace of the shape, so the later steps
        // cannot succeed by rescaling old entries. The repeated calls at the end cover values that
        // do not change.
        modulator.setDepth(0.0f);
        modulator.setShape(other);
        modulator.setDepth(0.6f);
        modulator.setShape(shape);
        modulator.setShape(shape);
        modulator.setDepth(0.6f);
        const Modulator fresh = makeEffectModulator(0.6f, shape);
        for (int i = 0; i < Modulator::kTableSize; ++i)
            ASSERT_EQ(modulator.entry(i), fresh.entry(i))
                << "shape " << int(shape) << " entry " << i;
    }
}

TEST(ModulatorTable, EveryShapeStaysBetweenBottomAndTop) {
    for (signed char shape = 0; shape < Modulator::kShapeCount; ++shape) {
        const Modulator modulator = makeEffectModulator(0.8f, shape);
        for (int i = 0; i < Modulator::kTableSize; ++i) {
            // Depth 0.8 gives 1 - 0.8 = 0.2 at the bottom and 1.8 at the top; the margin allows
            // for float rounding.
            ASSERT_GE(modulator.entry(i), 0.2f - 1e-6f) << "shape " << int(shape) << " entry " << i;
            ASSERT_LE(modulator.entry(i), 1.8f + 1e-6f) << "shape " << int(shape) << " entry " << i;
        }
    }
}

// A depth of 0.25 is laid from 0 upwards, around 0.5 as 0.5 - 0.125 to 0.5 + 0.125, or from 1
// downwards. An unknown mode such as 7 behaves like kFromZero.
TEST(ModulatorTable, OffsetModesPlaceTheWave) {
    struct Case {
        signed char offsetMode;
        float bottom;
        float top;
    };
    // Unscaled saw, depth 0.25: entry 0 is the bottom and entry 3800 the top.
    for (const Case c :
         {Case{Modulator::kFromZero, 0.0f, 0.25f}, Case{Modulator::kCentred, 0.375f, 0.625f},
          Case{Modulator::kFromTop, 0.75f, 1.0f}, Case{7, 0.0f, 0.25f}}) {
        const Modulator modulator(c.offsetMode, Modulator::kSawUp, 1.0f, 44100.0f, 0.15f, 0.25f);
        EXPECT_EQ(modulator.entry(0), c.bottom) << "offset mode " << int(c.offsetMode);
        EXPECT_EQ(modulator.entry(3800), c.top) << "offset mode " << int(c.offsetMode);
    }
}

TEST(ModulatorStepping, StepLengthTwoAndAHalfAdvancesEveryTwoOrThreeFrames) {
    Modulator modulator = makeEffectModulator(1.0f, Modulator::kSawUp);
    modulator.setCycleLength(10000.0f);
    ASSERT_EQ(modulator.getStepLength(), 2.5f);
    // After n ticks the index is n / 2.5 rounded down, and a step reached exactly counts: tick 5
    // is already at entry 2. The moves fall on ticks 3, 5, 8 and 10.
    EXPECT_EQ(indicesOverTicks(modulator, 10), (std::vector<int>{0, 0, 1, 1, 2, 2, 2, 3, 3, 4}));
}

TEST(ModulatorStepping, ShortStepsStillAdvanceOneEntryPerFrame) {
    Modulator modulator = makeEffectModulator(1.0f, Modulator::kSawUp);
    modulator.setCycleLength(400.0f);  // 0.1 frames per entry
    float lastPhase = modulator.getPhase();
    // The cycle length asks for ten entries per frame, but the index moves by one. Running one
    // frame past the table size covers the wrap: frame 4000 is back at entry 0 and frame 4001 at
    // entry 1, with the phase still rising.
    for (int frame = 1; frame <= Modulator::kTableSize + 1; ++frame) {
        modulator.tick();
        ASSERT_EQ(modulator.getIndex(), frame % Modulator::kTableSize) << "frame " << frame;
        ASSERT_GT(modulator.getPhase(), lastPhase) << "frame " << frame;
        lastPhase = modulator.getPhase();
    }
}

TEST(ModulatorStepping, CycleLengthChangeKeepsThePosition) {
    Modulator modulator = makeEffectModulator();
    modulator.setCycleLength(4000.0f);
    for (int i = 0; i < 123; ++i) modulator.tick();
    const int index = modulator.getIndex();
    const float phase = modulator.getPhase();
    modulator.setCycleLength(100000.0f);
    EXPECT_EQ(modulator.getIndex(), index);
    EXPECT_EQ(modulator.getPhase(), phase);
    EXPECT_EQ(modulator.getStepLength(), 25.0f);
}

TEST(ModulatorStepping, ShapeOrDepthChangeContinuesFromTheSameIndex) {
    Modulator modulator = makeEffectModulator(1.0f, Modulator::kSine);
    // 4000 frames over 4000 entries is one entry per tick, so 1500 ticks end at index 1500.
    modulator.setCycleLength(4000.0f);
    for (int i = 0; i < 1500; ++i) modulator.tick();
    const int index = modulator.getIndex();
    const float phase = modulator.getPhase();
    ASSERT_EQ(index, 1500);

    modulator.setShape(Modulator::kTriangle);
    EXPECT_EQ(modulator.getIndex(), index);
    EXPECT_EQ(modulator.getPhase(), phase);
    const Modulator triangle = makeEffectModulator(1.0f, Modulator::kTriangle);
    // The next tick must read the new table one entry further on; a restart would give entry 0 or
    // 1 instead.
    EXPECT_EQ(modulator.tick(), triangle.entry(index + 1));

    modulator.setDepth(0.5f);
    EXPECT_EQ(modulator.getIndex(), index + 1);
    const Modulator shallow = makeEffectModulator(0.5f, Modulator::kTriangle);
    EXPECT_EQ(modulator.tick(), shallow.entry(index + 2));
}

TEST(ModulatorShapes, ShapeFromValue) {
    struct Case {
        float value;
        signed char shape;
    };
    // Each shape owns a fifth of the range, its lower edge included: 0.79 * 5 = 3.95 gives 3. At
    // 1.0 the product is 5, past the last shape, so the result is held at 4.
    for (const Case c :
         {Case{0.0f, 0}, Case{0.19999f, 0}, Case{0.2f, 1}, Case{0.4f, 2}, Case{0.6f, 3},
          Case{0.79f, 3}, Case{0.8f, 4}, Case{0.999f, 4}, Case{1.0f, 4}})
        EXPECT_EQ(Modulator::shapeFromValue(c.value), c.shape) << "value " << c.value;
}

TEST(ModulatorShapes, NamesArePaddedTenByteEntries) {
    const char* const expected[] = {"SINE", "SQUARE", "TRI", "SAW UP", "SAW DN"};
    for (signed char shape = 0; shape < Modulator::kShapeCount; ++shape) {
        EXPECT_STREQ(Modulator::shapeName(shape), expected[shape]);
        if (shape > 0) {
            // Subtracting the pointers relies on the names lying in one array, each a fixed
            // distance after the one before.
            EXPECT_EQ(Modulator::shapeName(shape) - Modulator::shapeName(shape - 1),
                      Modulator::kShapeNameSize);
        }
    }
}

}  // namespace
}  // namespace ondrel
