#pragma once
// An exact base-10 number: sign, 96-bit unsigned coefficient and a scale of 0..28 decimal places.
// Amounts are never held in binary floating point; the scale a value was produced with is kept
// (12.50 stays 12.50, 1.5 * 3 is 4.5). A result needing more than 96 bits drops decimal places
// with rounding; one that cannot fit even at scale 0 raises OverflowException.
#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/Error.h"

class Decimal {
public:
    static constexpr int MaxScale = 28;

    // Zero with scale 0.
    constexpr Decimal() = default;
    // An exact whole number.
    Decimal(int64_t value);  // NOLINT: implicit on purpose, like a numeric literal

    // Builds a value from its parts; scale must be 0..28.
    static Decimal FromParts(uint32_t lo, uint32_t mid, uint32_t hi, bool negative, int scale);

    // Reads a plain digit string: optional '-', digits, optional '.' and digits, optional exponent
    // "E[+-]digits". Keeps the scale of the text (after applying the exponent); more significant
    // digits than fit are rounded to the nearest (ties to even), as arithmetic does. No value when
    // the text is malformed or the magnitude exceeds the 96-bit range.
    static std::optional<Decimal> ParseInvariant(std::string_view text);

    // Exact arithmetic. Results that need more than 96 bits or more than 28 decimal places are
    // rounded to fewer places (to nearest, ties to even); results too large at scale 0 raise
    // OverflowException. A quotient that does not terminate gets as many places as fit (1/3 is
    // 0.3333333333333333333333333333); one that does keeps the scale difference when it can
    // (10.00 / 2 is 5.00, 1 / 4 is 0.25).
    friend Decimal operator+(const Decimal& a, const Decimal& b);
    friend Decimal operator-(const Decimal& a, const Decimal& b);
    friend Decimal operator*(const Decimal& a, const Decimal& b);
    // Raises DivideByZeroException("Attempted to divide by zero.") when b is zero.
    friend Decimal operator/(const Decimal& a, const Decimal& b);
    Decimal operator-() const;
    Decimal& operator+=(const Decimal& other) { return *this = *this + other; }
    Decimal& operator-=(const Decimal& other) { return *this = *this - other; }

    // Numeric comparison: 1.50 == 1.5.
    friend bool operator==(const Decimal& a, const Decimal& b);
    friend std::strong_ordering operator<=>(const Decimal& a, const Decimal& b);

    bool IsZero() const { return low_ == 0 && high_ == 0; }
    bool IsNegative() const { return negative_ && !IsZero(); }
    int Scale() const { return scale_; }
    // Whether the coefficient (the digits without the decimal point) is below `bound`.
    bool CoefficientBelow(uint64_t bound) const { return high_ == 0 && low_ < bound; }

    // Rounds to the given number of decimal places, half away from zero (for display only).
    Decimal RoundHalfAwayFromZero(int places) const;
    // The whole part, truncated towards zero; raises OverflowException when it does not fit 64 bits.
    int64_t TruncateToInt64() const;

    // Every decimal place the value carries: "-1234.50". No grouping.
    std::string ToPlainString(std::string_view decimalSeparator = ".", std::string_view minusSign = "-") const;
    // The digits of the integer part and of the fraction (scale digits), without sign.
    std::string IntegerDigits() const;
    std::string FractionDigits() const;

    // The nearest double (used only when writing a number cell).
    double ToDouble() const;

    // A marker that no parsing or arithmetic produces (its scale is out of range), so that an
    // absent amount can be stored in a Decimal's own 16 bytes. Only IsAbsentMarker may be asked of it.
    static constexpr Decimal AbsentMarker() {
        Decimal marker;
        marker.scale_ = UINT8_MAX;
        return marker;
    }
    constexpr bool IsAbsentMarker() const { return scale_ == UINT8_MAX; }

private:
    // The coefficient is low_ + high_ * 2^64; zero is never negative.
    uint64_t low_ = 0;
    uint32_t high_ = 0;
    bool negative_ = false;
    uint8_t scale_ = 0;

    friend class DecimalArithmetic;
};
