// The numbers people type read as strtod reads them in the "C" locale, the leading '+' that the
// level texts show included, and the rest of the text is left for the unit.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>

#include "NumberReader.h"

namespace ondrel {
namespace {

struct TypedNumber {
    const char* what;
    const char* text;
    std::optional<double> number;  // empty: no number is read
    const char* rest;
};

void PrintTo(const TypedNumber& c, std::ostream* out) { *out << c.what; }

const TypedNumber kTypedNumbers[] = {
    {"Whole", "120", 120.0, ""},
    {"WithUnit", "4.00khz", 4.0, "khz"},
    {"Plus", "+6.0db", 6.0, "db"},
    {"Minus", "-12.5db", -12.5, "db"},
    {"NoWholePart", ".5", 0.5, ""},
    {"NoDecimals", "5.", 5.0, ""},
    {"Exponent", "1e3hz", 1000.0, "hz"},
    {"SignedExponent", "25e-1", 2.5, ""},
    {"ExponentWithoutDigits", "2e", 2.0, "e"},
    {"MinusZero", "-0.0db", -0.0, "db"},
    {"FractionThenSlash", "100/50", 100.0, "/50"},
    {"ArrowAfter", "30->", 30.0, "->"},
    {"CommaIsNoPoint", "4,00khz", 4.0, ",00khz"},
    {"HexIsNotRead", "0x10", 0.0, "x10"},
    {"Infinity", "inf", HUGE_VAL, ""},
    {"PlusOnly", "+", std::nullopt, ""},
    {"TwoSigns", "+-5", std::nullopt, ""},
    {"TwoPluses", "++5", std::nullopt, ""},
    {"Word", "lots", std::nullopt, ""},
    {"Empty", "", std::nullopt, ""},
    {"PointOnly", ".", std::nullopt, ""},
    {"BeyondDouble", "1e999", std::nullopt, ""},
    {"BelowDouble", "1e-999", std::nullopt, ""},
};

class TypedNumbers : public ::testing::TestWithParam<TypedNumber> {};

TEST_P(TypedNumbers, ReadAsTheyAreMeant) {
    const TypedNumber& c = GetParam();
    double number = -1.0;
    const char* rest = nullptr;
    const bool read = readNumber(c.text, number, rest);
    ASSERT_EQ(read, c.number.has_value()) << number;
    if (!read) return;
    EXPECT_EQ(number, *c.number);
    EXPECT_EQ(std::signbit(number), std::signbit(*c.number));
    EXPECT_STREQ(rest, c.rest);
}

INSTANTIATE_TEST_SUITE_P(Cases, TypedNumbers, ::testing::ValuesIn(kTypedNumbers),
                         [](const auto& info) { return std::string(info.param.what); });

}  // namespace
}  // namespace ondrel
