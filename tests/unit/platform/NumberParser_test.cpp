/*
 * Checks the number parser with default and cultural symbols: which texts each style admits, the
 * exact digits and power-of-ten exponent it keeps, and conversion to double with overflow and
 * underflow. Read turns each result into one comparable text, so that a rejection and a value both
 * show as a string.
 */
#include "platform/NumberParser.h"

#include <gtest/gtest.h>

namespace {

NumberSymbols Invariant() { return {}; }
// German: comma as decimal point and dot as group separator, as the expectations below show.
NumberSymbols German() { return {",", ".", "+", "-", "€", false}; }
// Swedish groups with a no-break space and uses U+2212 as its minus.
NumberSymbols Swedish() { return {",", "\u00A0", "+", "\u2212", "kr", false}; }

// The number as "[-]digitsEexponent", or "none".
std::string Read(std::string_view text, unsigned styles, const NumberSymbols& symbols = Invariant()) {
    auto result = NumberParser::Parse(text, styles, symbols);
    return result ? result->ToScientificText() : "none";
}

}  // namespace

TEST(NumberParser, AcceptsEveryPermittedShape) {
    struct Case {
        std::string_view Text;
        std::string Expected;
    };
    // Digits keep their trailing zeros and the exponent counts the decimals, so "1.50" gives
    // 150E-2; a written exponent adds to that, so "1.5E3" gives 15 with -1+3, that is 15E2. A
    // trailing sign or parentheses negate, the default symbols take ¤ as currency, and a huge
    // exponent ends up as 999999.
    const Case cases[] = {
        {"0", "0E0"},          {"007", "7E0"},         {"1.50", "150E-2"},    {"0.00", "0E-2"},
        {".5", "5E-1"},        {"5.", "5E0"},          {"-12.5", "-125E-1"},  {"+12", "12E0"},
        {"12.5-", "-125E-1"},  {"(12.5)", "-125E-1"},  {"1.5E3", "15E2"},     {"1.5e-3", "15E-4"},
        {"2E+2", "2E2"},       {"1,234.5", "12345E-1"}, {"1,,2,", "12E0"},    {" \t7 ", "7E0"},
        {"¤12", "12E0"},       {"12¤", "12E0"},         {"-¤ 12", "-12E0"},   {"¤ -12", "-12E0"},
        {"(¤12)", "-12E0"},    {"¤(12)", "-12E0"},      {"12 -", "-12E0"},    {"1E99999999999", "1E999999"},
    };
    for (const Case& c : cases) EXPECT_EQ(Read(c.Text, NumberParser::Any), c.Expected) << c.Text;
}

TEST(NumberParser, RejectsMalformedNumbers) {
    // Among the rejects are two signs, a sign inside parentheses, a space after the sign under the
    // default symbols, a leading group separator, hexadecimal, and digits outside ASCII.
    for (std::string_view text : {"", "-", ".", "()", "(12", "12)", "-12-", "(-12)", "- 12", "( 12)", ",12",
                                  "1.2.3", "12 units", "E3", "1E", "¤¤12", "12¤¤", "1 2", "0x10", "١٢"})
        EXPECT_EQ(Read(text, NumberParser::Any), "none") << text;
}

TEST(NumberParser, HonoursEachPermission) {
    // Number admits neither exponent, parentheses nor currency; FloatWithThousands admits no
    // trailing sign; Integer admits neither a decimal point nor a group separator.
    EXPECT_EQ(Read("1e3", NumberParser::Number), "none");
    EXPECT_EQ(Read("(1)", NumberParser::Number), "none");
    EXPECT_EQ(Read("¤1", NumberParser::Number), "none");
    EXPECT_EQ(Read("1-", NumberParser::FloatWithThousands), "none");
    EXPECT_EQ(Read("1.5", NumberParser::Integer), "none");
    EXPECT_EQ(Read("1,000", NumberParser::Integer), "none");
    // Taking only LeadingWhite or TrailingWhite out of Number is enough to reject that white
    // space.
    EXPECT_EQ(Read(" 1", NumberParser::Number & ~NumberParser::LeadingWhite), "none");
    EXPECT_EQ(Read("1 ", NumberParser::Number & ~NumberParser::TrailingWhite), "none");
}

TEST(NumberParser, UsesTheCulturesSymbols) {
    EXPECT_EQ(Read("1.234,5 €", NumberParser::Any, German()), "12345E-1");
    EXPECT_EQ(Read("-1.234,5", NumberParser::Any, German()), "-12345E-1");
    EXPECT_EQ(Read("1,5", NumberParser::Any, German()), "15E-1");
    // The dollar sign is not this culture's currency symbol, so the text is rejected.
    EXPECT_EQ(Read("$1", NumberParser::Any, German()), "none");
    // A no-break group separator also matches a plain space; a typographic minus also "-".
    EXPECT_EQ(Read("1\u00A0234,5", NumberParser::Any, Swedish()), "12345E-1");
    EXPECT_EQ(Read("1 234,5", NumberParser::Any, Swedish()), "12345E-1");
    EXPECT_EQ(Read("\u22125", NumberParser::Any, Swedish()), "-5E0");
    EXPECT_EQ(Read("-5", NumberParser::Any, Swedish()), "-5E0");
    // With the default symbols "- 12" is rejected; setting SpaceAfterNegativeSign alone lets it
    // through.
    NumberSymbols spaced = Invariant();
    spaced.SpaceAfterNegativeSign = true;
    EXPECT_EQ(Read("- 12", NumberParser::Any, spaced), "-12E0");
}

TEST(NumberParser, ConvertsToTheNearestDouble) {
    auto value = [](std::string_view text) { return NumberParser::Parse(text, NumberParser::Any, {})->ToDouble(); };
    EXPECT_EQ(value("45444.75"), 45444.75);
    EXPECT_EQ(value("-0.1"), -0.1);
    // Exponents beyond the range of double give infinity with the sign kept, and 1E-400 underflows
    // to zero.
    EXPECT_EQ(value("1E400"), std::numeric_limits<double>::infinity());
    EXPECT_EQ(value("-1E400"), -std::numeric_limits<double>::infinity());
    EXPECT_EQ(value("1E-400"), 0.0);
}
