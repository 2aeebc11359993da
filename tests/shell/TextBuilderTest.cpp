// The text builder writes what snprintf writes in the "C" locale, byte for byte, for every
// layout the effects use, so the VST 2 texts stay as they were; and it cuts a text that does not
// fit exactly where snprintf cuts it.
#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "TextBuilder.h"

namespace ondrel {
namespace {

constexpr std::size_t kRoomForAll = 400;
constexpr std::size_t kMostCut = 13;

struct FixedLayout {
    const char* name;
    const char* format;
    int decimals;
    NumberLayout layout;
};

void PrintTo(const FixedLayout& f, std::ostream* out) { *out << f.name; }

// Each one a layout of a text today: levels, cutoffs, pan positions and the VST 2 helpers.
const FixedLayout kFixedLayouts[] = {
    {"TwoDecimals", "%.2f", 2, kPlainNumber},
    {"OneDecimal", "%.1f", 1, kPlainNumber},
    {"Whole", "%.0f", 0, kPlainNumber},
    {"SignedOneDecimal", "%+.1f", 1, kSignedNumber},
    {"WholeInTwoPlaces", "%2.0f", 0, paddedTo(2)},
};

std::string printed(std::size_t size, const char* format, double value) {
    std::vector<char> text(size);
    std::snprintf(text.data(), size, format, value);
    return text.data();
}

std::string built(std::size_t size, const FixedLayout& f, double value) {
    std::vector<char> text(size, '\x7f');
    TextBuilder(text.data(), size).fixed(value, f.decimals, f.layout);
    return text.data();
}

// Values on a fine grid, exact binary ties at every number of decimals used (0.5, 0.25,
// 0.125), decimal near-ties (0.005, 0.015), signed zeros, tiny and huge values, the ends of
// double, infinities, and floats widened as the mappings widen them (NaN has a case of its own).
std::vector<double> gridValues() {
    std::vector<double> values;
    for (int k = -20000; k <= 20000; ++k) values.push_back(k / 1000.0);
    for (int k = -12800; k <= 12800; ++k) values.push_back(k / 128.0);
    for (int k = -2000; k <= 2000; ++k) values.push_back(k / 200.0);
    for (int k = 0; k <= 400; ++k) values.push_back(k * 55.0 + 0.5);
    const double kEdges[] = {0.0,
                             -0.0,
                             0.125,
                             0.005,
                             -0.005,
                             -0.04,
                             -0.05,
                             0.95,
                             9.995,
                             99.95,
                             1e-300,
                             -1e-300,
                             std::numeric_limits<double>::denorm_min(),
                             -std::numeric_limits<double>::denorm_min(),
                             4503599627370495.5,
                             9007199254740993.0,
                             1e15,
                             1e22,
                             1e23,
                             1e300,
                             std::numeric_limits<double>::max(),
                             -std::numeric_limits<double>::max(),
                             std::numeric_limits<double>::infinity(),
                             -std::numeric_limits<double>::infinity()};
    values.insert(values.end(), std::begin(kEdges), std::end(kEdges));
    std::mt19937 random(25);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    std::uniform_int_distribution<uint32_t> bits;
    for (int i = 0; i < 20000; ++i) {
        values.push_back(double(unit(random)) * 22000.0);
        values.push_back(20.0 * std::log10(2.0 * double(unit(random))));
        const uint32_t pattern = bits(random);
        float f = 0.0f;
        std::memcpy(&f, &pattern, sizeof f);
        if (!std::isnan(f)) values.push_back(double(f));
    }
    return values;
}

class FixedNumbers : public ::testing::TestWithParam<FixedLayout> {
  protected:
    void SetUp() override { ASSERT_NE(std::setlocale(LC_ALL, "C"), nullptr); }
};

TEST_P(FixedNumbers, AreWhatPrintfWritesInTheCLocale) {
    const FixedLayout& f = GetParam();
    int mismatches = 0;
    for (const double value : gridValues()) {
        const std::string expected = printed(kRoomForAll, f.format, value);
        const std::string actual = built(kRoomForAll, f, value);
        if (actual != expected && ++mismatches <= 10)
            ADD_FAILURE() << f.format << " of " << value << ": '" << actual << "', printf '"
                          << expected << "'";
    }
    EXPECT_EQ(mismatches, 0);
}

// Cut to every size a host's buffer might have, terminator included.
TEST_P(FixedNumbers, AreCutWherePrintfCutsThem) {
    const FixedLayout& f = GetParam();
    for (const double value : {-891.25, 0.125, -0.0, 21999.5, 1e300, -1e-300})
        for (std::size_t size = 1; size <= kMostCut; ++size)
            EXPECT_EQ(built(size, f, value), printed(size, f.format, value))
                << f.format << " of " << value << " in " << size << " bytes";
}

// NaN with its sign, as glibc writes it; MinGW's printf drops the sign. No effect shows NaN
// (the mappings clamp first), but a text never depends on the platform either.
TEST_P(FixedNumbers, WriteNanWithItsSign) {
    const FixedLayout& f = GetParam();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const std::string sign = f.layout.plusSign ? "+" : "";
    EXPECT_EQ(built(kRoomForAll, f, nan), sign + "nan");
    EXPECT_EQ(built(kRoomForAll, f, -nan), "-nan");
}

INSTANTIATE_TEST_SUITE_P(Layouts, FixedNumbers, ::testing::ValuesIn(kFixedLayouts),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Integers, AreWhatPrintfWritesWithEverySignAndWidth) {
    struct IntegerLayout {
        const char* format;
        NumberLayout layout;
    };
    const IntegerLayout layouts[] = {
        {"%d", kPlainNumber}, {"%+d", kSignedNumber}, {"%3d", paddedTo(3)}, {"%+4d", {true, 4}}};
    const int32_t edges[] = {std::numeric_limits<int32_t>::min(),
                             std::numeric_limits<int32_t>::max(), -1000000, 1000000};
    std::vector<int32_t> values(std::begin(edges), std::end(edges));
    for (int32_t k = -1200; k <= 1200; ++k) values.push_back(k);
    for (const IntegerLayout& l : layouts) {
        for (const int32_t value : values) {
            for (const std::size_t size : {kRoomForAll, std::size_t(1), std::size_t(3)}) {
                std::vector<char> expected(size);
                std::snprintf(expected.data(), size, l.format, value);
                std::vector<char> actual(size, '\x7f');
                TextBuilder(actual.data(), size).integer(value, l.layout);
                ASSERT_STREQ(actual.data(), expected.data())
                    << l.format << " of " << value << " in " << size << " bytes";
            }
        }
    }
}

// Pieces follow one another and are cut as one text: the texts of pan, levels and the mix.
TEST(Pieces, MakeOneTextCutAsSnprintfCutsIt) {
    for (std::size_t size = 1; size <= kMostCut; ++size) {
        std::vector<char> expected(size);
        std::vector<char> actual(size, '\x7f');
        std::snprintf(expected.data(), size, "<- %2.0f ", 7.5);
        TextBuilder(actual.data(), size).text("<- ").fixed(7.5, 0, paddedTo(2)).text(" ");
        EXPECT_STREQ(actual.data(), expected.data()) << size;
        std::snprintf(expected.data(), size, "%d/%d", 100, 37);
        TextBuilder(actual.data(), size).integer(100).text("/").integer(37);
        EXPECT_STREQ(actual.data(), expected.data()) << size;
        std::snprintf(expected.data(), size, "%+.1f dB", -12.25);
        TextBuilder(actual.data(), size).fixed(-12.25, 1, kSignedNumber).text(" dB");
        EXPECT_STREQ(actual.data(), expected.data()) << size;
    }
}

// Nothing is written past the size given, not even the terminator.
TEST(Pieces, NeverWritePastTheSizeGiven) {
    char text[16];
    std::memset(text, '\x7f', sizeof text);
    TextBuilder(text, 5).text("Auto ").integer(100).text("%");
    EXPECT_STREQ(text, "Auto");
    for (std::size_t i = 5; i < sizeof text; ++i) EXPECT_EQ(text[i], '\x7f') << i;
}

}  // namespace
}  // namespace ondrel
