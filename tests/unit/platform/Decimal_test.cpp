/*
 * Tests a decimal type with a 96-bit coefficient and up to 28 places. It covers parsing invariant
 * text, arithmetic that keeps scales and rounds, the overflow and divide-by-zero exceptions,
 * numeric comparison, rounding for display, text forms, and conversion to double and int64. D and
 * Plain turn text into values and optional results into comparable strings, and Apply runs one
 * tabled operation. Each table-driven test streams its inputs into the failure message so a
 * failing row can be identified.
 */
#include "platform/Decimal.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <tuple>

namespace {

// The largest magnitude the type holds: FromParts with all three 32-bit words set to 0xFFFFFFFF at
// scale 0 prints as this text.
const char* const Max = "79228162514264337593543950335";

// Throws instead of returning an empty optional, so a mistyped literal in a test fails loudly;
// tests that check rejection call ParseInvariant directly.
Decimal D(const char* text) {
    const std::optional<Decimal> value = Decimal::ParseInvariant(text);
    if (!value) throw std::invalid_argument(std::string("not a decimal: ") + text);
    return *value;
}

std::string Plain(const std::optional<Decimal>& value) { return value ? value->ToPlainString() : "<none>"; }

// Worked tie: "0.00000000000000000000000000015" has 29 places, and keeping 28 leaves a trailing
// 1.5 that rounds to the even 2, while a trailing 0.5 rounds to the even 0.
TEST(DecimalTest, ParseKeepsTheScaleOfTheTextAndRoundsExcessDigits) {
    const struct {
        const char* Text;
        const char* Expected;
    } cases[] = {
        {"12.50", "12.50"},
        {"-1234.50", "-1234.50"},
        {"+7", "7"},
        {".5", "0.5"},
        {"5.", "5"},
        {"007.0", "7.0"},
        {"-0.00", "0.00"},
        {"1.5E3", "1500"},
        {"1.5e-3", "0.0015"},
        {"1.50E+1", "15.0"},
        {"0E-1000", "0.0000000000000000000000000000"},
        {"1E28", "10000000000000000000000000000"},
        {"1E-28", "0.0000000000000000000000000001"},
        {"1E-1000", "0.0000000000000000000000000000"},
        {Max, Max},
        {"-79228162514264337593543950335", "-79228162514264337593543950335"},
        // More places than 28: rounded to nearest, ties to even.
        {"0.1234567890123456789012345678901", "0.1234567890123456789012345679"},
        {"0.00000000000000000000000000005", "0.0000000000000000000000000000"},
        {"0.00000000000000000000000000015", "0.0000000000000000000000000002"},
        {"0.000000000000000000000000000051", "0.0000000000000000000000000001"},
        // A non-zero digit far beyond the digits kept exactly still breaks the tie.
        {"0.0000000000000000000000000000500000000000000000000000000000000000000001", "0.0000000000000000000000000001"},
        {"0.0000000000000000000000000000500000000000000000000000000000000000000000", "0.0000000000000000000000000000"},
        {"0.66666666666666666666666666666666666666666666666", "0.6666666666666666666666666667"},
        // More digits than 96 bits hold: fewer places.
        {"7922816251426433759354395033.56", "7922816251426433759354395034"},
        {"79228162514264337593543950335.4", Max},
        {"1.0000000000000000000000000001", "1.0000000000000000000000000001"},
        {"12.000000000000000000000000000001", "12.000000000000000000000000000"},
        // Out of range or malformed.
        {"79228162514264337593543950335.5", "<none>"},
        {"79228162514264337593543950336", "<none>"},
        {"1E29", "<none>"},
        {"1E100000000000", "<none>"},
        {"123456789012345678901234567890123456789012345", "<none>"},
        {"", "<none>"},
        {"-", "<none>"},
        {".", "<none>"},
        {"1.2.3", "<none>"},
        {"1e", "<none>"},
        {"1e+", "<none>"},
        {"e5", "<none>"},
        {"--1", "<none>"},
        {" 12", "<none>"},
        {"12 ", "<none>"},
        {"1,234", "<none>"},
        {"12a", "<none>"},
    };
    // The raw text is streamed so a failing row is named; ParseInvariant is called directly
    // because D would throw on the rejected rows.
    for (const auto& c : cases) EXPECT_EQ(Plain(Decimal::ParseInvariant(c.Text)), c.Expected) << c.Text;
}

enum class Op { Add, Subtract, Multiply, Divide };

// One row of an arithmetic table; the overflow test uses a null Expected to mean the operation
// must throw.
struct ArithmeticCase {
    const char* A;
    Op Operation;
    const char* B;
    const char* Expected;
};

// Both operands are parsed afresh for each row, so a malformed operand throws invalid_argument
// before any arithmetic runs.
Decimal Apply(const ArithmeticCase& c) {
    switch (c.Operation) {
    case Op::Add: return D(c.A) + D(c.B);
    case Op::Subtract: return D(c.A) - D(c.B);
    case Op::Multiply: return D(c.A) * D(c.B);
    case Op::Divide: return D(c.A) / D(c.B);
    }
    // Reached only if Operation holds a value outside the four enumerators.
    return Decimal();
}

// In these rows, add and subtract keep the larger scale (1.5 - 1.50 gives 0.00), and multiply adds
// the scales (1.10 * 2.0 gives 2.200). Divide keeps the dividend's scale minus the divisor's, and
// no fewer places than an exact quotient needs: 10.00 / 2 gives 5.00 and 1 / 8 gives 0.125.
TEST(DecimalTest, ArithmeticKeepsScalesAsExactArithmeticDoes) {
    const ArithmeticCase cases[] = {
        {"12.50", Op::Add, "1", "13.50"},
        {"0.1", Op::Add, "0.2", "0.3"},
        {"-5", Op::Add, "3", "-2"},
        {"1.5", Op::Subtract, "1.50", "0.00"},
        {"3", Op::Subtract, "5.0", "-2.0"},
        {"-1.25", Op::Subtract, "-1.25", "0.00"},
        {"1.0000000000000000000000000001", Op::Add, "1", "2.0000000000000000000000000001"},
        {"1.5", Op::Multiply, "3", "4.5"},
        {"1.10", Op::Multiply, "2.0", "2.200"},
        {"-2", Op::Multiply, "0.5", "-1.0"},
        {"0", Op::Multiply, "-1.5", "0.0"},
        {"-0.25", Op::Multiply, "-4", "1.00"},
        {"10.00", Op::Divide, "2", "5.00"},
        {"1", Op::Divide, "4", "0.25"},
        {"1.00", Op::Divide, "1", "1.00"},
        {"1", Op::Divide, "8", "0.125"},
        {"1", Op::Divide, "0.01", "100"},
        {"-7.5", Op::Divide, "2.5", "-3"},
        {"0.00", Op::Divide, "3", "0.00"},
        {"0", Op::Divide, "0.5", "0"},
        {"1", Op::Divide, "3", "0.3333333333333333333333333333"},
        {"2", Op::Divide, "3", "0.6666666666666666666666666667"},
        {"10", Op::Divide, "3", "3.3333333333333333333333333333"},
        {"100", Op::Divide, "7", "14.285714285714285714285714286"},
        {"-100", Op::Divide, "7", "-14.285714285714285714285714286"},
        // A divisor beyond 64 bits.
        {"12345678901234567890123.45", Op::Divide, "98765432109876543210.9876", "124.99999886093750001423828126"},
        {"1", Op::Divide, Max, "0.0000000000000000000000000000"},
        {Max, Op::Divide, "3", "26409387504754779197847983445"},
        {"2", Op::Divide, "0.0000000000000000000000000003", "6666666666666666666666666666.7"},
        // Results beyond 96 bits or 28 places drop places, rounding to nearest (ties to even).
        {"0.1234567890123456789", Op::Multiply, "0.1234567890123456789", "0.0152415787532388367501905200"},
        {Max, Op::Multiply, "0.5", "39614081257132168796771975168"},
        {Max, Op::Add, "0.4", Max},
        {Max, Op::Add, "0.0000000000000000000000000001", Max},
        {Max, Op::Subtract, "0.5", "79228162514264337593543950334"},
        {"0.0000000000000000000000000001", Op::Multiply, "0.5", "0.0000000000000000000000000000"},
        {"0.0000000000000000000000000003", Op::Multiply, "0.5", "0.0000000000000000000000000002"},
    };
    for (const auto& c : cases) {
        // The operation is printed as its enumerator index, 0 for Add through 3 for Divide.
        EXPECT_EQ(Apply(c).ToPlainString(), c.Expected) << c.A << " op" << static_cast<int>(c.Operation) << " " << c.B;
    }
}

// Worked case: Max + 0.5 is exactly halfway. No place is left for the .5 within 96 bits, so it
// rounds to the even Max + 1, which overflows. Max + 0.4 in the other table rounds down to Max.
// Likewise 1 / 1E-28 is 1E28 and fits, but 10 / 1E-28 would be 1E29.
TEST(DecimalTest, ResultsBeyondTheRangeRaiseOverflow) {
    const ArithmeticCase cases[] = {
        {Max, Op::Add, "1", nullptr},
        {Max, Op::Add, "0.5", nullptr},
        {"-79228162514264337593543950335", Op::Subtract, "1", nullptr},
        {Max, Op::Multiply, "2", nullptr},
        {"10000000000000000", Op::Multiply, "10000000000000000", nullptr},
        {Max, Op::Divide, "0.1", nullptr},
        {"1", Op::Divide, "0.0000000000000000000000000001", "10000000000000000000000000000"},
        {"10", Op::Divide, "0.0000000000000000000000000001", nullptr},
    };
    for (const auto& c : cases) {
        // A row with a result is the in-range neighbour of an overflowing row and must compute
        // normally.
        if (c.Expected) {
            EXPECT_EQ(Apply(c).ToPlainString(), c.Expected) << c.A << " " << c.B;
            continue;
        }
        try {
            Apply(c);
            // Reached only when Apply returned without throwing.
            ADD_FAILURE() << "no overflow for " << c.A << " op" << static_cast<int>(c.Operation) << " " << c.B;
        } catch (const OverflowException& error) {
            EXPECT_STREQ(error.what(), "Value was either too large or too small for a Decimal.");
        }
    }
}

TEST(DecimalTest, NegationAndCompoundAssignmentKeepTheScale) {
    // Negating keeps the scale, and negating a zero never yields a minus sign.
    EXPECT_EQ((-D("1.50")).ToPlainString(), "-1.50");
    EXPECT_EQ((-D("-0.00")).ToPlainString(), "0.00");
    EXPECT_EQ((-D(Max)).ToPlainString(), "-79228162514264337593543950335");
    Decimal total;
    // The running total takes the largest scale seen: 12.50 + -0.125 + 3 gives 15.375 with three
    // places.
    for (const char* amount : {"12.50", "-0.125", "3"}) total += D(amount);
    EXPECT_EQ(total.ToPlainString(), "15.375");
    total -= D("15.375");
    // Subtracting to zero keeps the three places and the zero does not report itself as negative.
    EXPECT_EQ(total.ToPlainString(), "0.000");
    EXPECT_FALSE(total.IsNegative());
}

// The coefficient is the digits without the point, whatever the sign; one beyond 64 bits is never
// below a 64-bit bound.
TEST(DecimalTest, CoefficientBelowComparesTheDigitsWithoutThePoint) {
    // Each tuple holds text, bound and expected answer: "-99.99" has coefficient 9999, below
    // 10000, and "0.00" has coefficient 0, below 1.
    const std::tuple<const char*, uint64_t, bool> cases[] = {
        {"-99.99", 10000, true}, {"99.99", 9999, false}, {"999999999999999", 1000000000000000, true},
        {"1000000000000000", 1000000000000000, false}, {"0.00", 1, true}, {"18446744073709551616", UINT64_MAX, false}};
    for (const auto& [text, bound, below] : cases) EXPECT_EQ(D(text).CoefficientBelow(bound), below) << text;
}

TEST(DecimalTest, DivisionByZeroRaises) {
    // Plain, scaled and negative zero must all be recognised as zero divisors.
    for (const char* zero : {"0", "0.00", "-0"}) {
        try {
            (void)(D("1.5") / D(zero));
            ADD_FAILURE() << "no error dividing by " << zero;
        } catch (const DivideByZeroException& error) {
            EXPECT_STREQ(error.what(), "Attempted to divide by zero.");
        }
    }
}

TEST(DecimalTest, ComparisonIsNumeric) {
    // Equality is by value, so differing scales and the sign of zero do not matter.
    EXPECT_EQ(D("1.50"), D("1.5"));
    EXPECT_EQ(D("0"), D("-0.00"));
    EXPECT_NE(D("1.5"), D("-1.5"));
    // Each list is strictly increasing.
    const std::vector<std::vector<const char*>> increasing = {
        {"-79228162514264337593543950335", "-2", "-1.5", "-0.0000000000000000000000000001", "0",
         "0.0000000000000000000000000001", "1", "1.0000000000000000000000000001", "7.9228162514264337593543950335",
         "79228162514264337593543950334", Max},
    };
    for (const auto& list : increasing) {
        // Written as i + 1 < size so an empty list cannot underflow the unsigned index.
        for (size_t i = 0; i + 1 < list.size(); ++i) {
            EXPECT_LT(D(list[i]), D(list[i + 1])) << list[i] << " < " << list[i + 1];
            // Both operators are checked on each adjacent pair, so neither can be right only by
            // accident of the other.
            EXPECT_GT(D(list[i + 1]), D(list[i])) << list[i + 1] << " > " << list[i];
        }
    }
}

// Unlike parsing, ties go away from zero: 2.5 gives 3 and -0.5 gives -1. Asking for more places
// than the value has adds none ("1.5" at 2 stays "1.5"). A carry can grow the integer part, as in
// 9.995 giving 10.00.
TEST(DecimalTest, RoundHalfAwayFromZeroForDisplay) {
    const struct {
        const char* Value;
        int Places;
        const char* Expected;
    } cases[] = {
        {"2.345", 2, "2.35"}, {"-2.345", 2, "-2.35"}, {"2.344", 2, "2.34"},   {"2.5", 0, "3"},
        {"-0.5", 0, "-1"},    {"0.49", 0, "0"},       {"-0.004", 2, "0.00"},  {"1.5", 2, "1.5"},
        {"0.005", 2, "0.01"},  {"-0.005", 2, "-0.01"},
        {"9.995", 2, "10.00"}, {Max, 0, Max},          {"7.9228162514264337593543950335", 2, "7.92"},
    };
    // A -0.004 that rounds to zero prints without a sign, as "0.00".
    for (const auto& c : cases)
        EXPECT_EQ(D(c.Value).RoundHalfAwayFromZero(c.Places).ToPlainString(), c.Expected) << c.Value;
}

TEST(DecimalTest, TextForms) {
    // The decimal separator and the minus sign can be replaced; here a comma and the Unicode minus
    // U+2212.
    EXPECT_EQ(D("-1234.50").ToPlainString(",", "\u2212"), "\u22121234,50");
    EXPECT_EQ(D("0.00").ToPlainString(), "0.00");
    EXPECT_EQ(D("-0.05").ToPlainString(), "-0.05");
    // The digit accessors drop the sign and return the parts around the point. A value with no
    // places has an empty fraction.
    EXPECT_EQ(D("-0.05").IntegerDigits(), "0");
    EXPECT_EQ(D("-0.05").FractionDigits(), "05");
    EXPECT_EQ(D("120").FractionDigits(), "");
    EXPECT_EQ(Decimal(INT64_MIN).ToPlainString(), "-9223372036854775808");
    // FromParts takes the low, middle and high 32-bit words, the sign and the scale: 1250 at scale
    // 2 and negative is -12.50.
    EXPECT_EQ(Decimal::FromParts(1250, 0, 0, true, 2).ToPlainString(), "-12.50");
    EXPECT_EQ(Decimal::FromParts(0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, false, 0).ToPlainString(), Max);
    // A high word of 1 is 2^64, printed here at 28 places.
    EXPECT_EQ(Decimal::FromParts(0, 0, 1, false, 28).ToPlainString(), "0.0000000018446744073709551616");
    // A scale above 28 is rejected with ArgumentException.
    EXPECT_THROW(Decimal::FromParts(1, 0, 0, false, 29), ArgumentException);
}

TEST(DecimalTest, ToDoubleIsTheNearestDouble) {
    // The compiler converts each literal to its nearest double.
    const struct {
        const char* Text;
        double Expected;
    } cases[] = {
        {"0.1", 0.1},
        {"-0.3", -0.3},
        {"1234.50", 1234.50},
        {"2.345", 2.345},
        {"9007199254740993", 9007199254740993.0},
        {"123456789.123456789", 123456789.123456789},
        {"1.0000000000000000000000000001", 1.0000000000000000000000000001},
        {"0.30000000000000000000000000001", 0.30000000000000000000000000001},
        {"0.0000000000000000000000000001", 1e-28},
        {"7.9228162514264337593543950335", 7.9228162514264337593543950335},
        {Max, 79228162514264337593543950335.0},
        {"-0.00", 0.0},
    };
    // The text is parsed by D, so each row's string must be a valid decimal.
    for (const auto& c : cases) EXPECT_EQ(D(c.Text).ToDouble(), c.Expected) << c.Text;
}

// Truncation is toward zero on both signs; a fraction beyond INT64_MIN or INT64_MAX still fits
// once dropped, while a whole part outside the range throws OverflowException.
TEST(DecimalTest, TruncateToInt64) {
    EXPECT_EQ(D("2.9").TruncateToInt64(), 2);
    EXPECT_EQ(D("-2.9").TruncateToInt64(), -2);
    EXPECT_EQ(D("9223372036854775807.9").TruncateToInt64(), INT64_MAX);
    EXPECT_EQ(D("-9223372036854775808.5").TruncateToInt64(), INT64_MIN);
    EXPECT_THROW(D("9223372036854775808").TruncateToInt64(), OverflowException);
    EXPECT_THROW(D(Max).TruncateToInt64(), OverflowException);
}

}  // namespace
