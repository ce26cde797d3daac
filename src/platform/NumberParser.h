#pragma once
// Reads numbers written under a culture's symbols, with the permissions a caller grants (white
// space, signs, parentheses, decimal point, group separators, exponent, currency symbol). The
// result is exact: the significant digits and a power of ten, to be turned into a Decimal or a
// double by the caller.
#include <optional>
#include <string>
#include <string_view>

#include "platform/NumberSymbols.h"

class NumberParser {
public:
    // Permissions; combine with |.
    enum Style : unsigned {
        LeadingWhite = 1u << 0,
        TrailingWhite = 1u << 1,
        LeadingSign = 1u << 2,
        TrailingSign = 1u << 3,
        Parentheses = 1u << 4,
        DecimalPoint = 1u << 5,
        Thousands = 1u << 6,
        Exponent = 1u << 7,
        CurrencySymbol = 1u << 8,

        // Whole number with an optional leading sign.
        Integer = LeadingWhite | TrailingWhite | LeadingSign,
        // Signed decimal with group separators, no exponent, no currency.
        Number = Integer | TrailingSign | DecimalPoint | Thousands,
        // Signed decimal with exponent and group separators, sign only in front.
        FloatWithThousands = Integer | DecimalPoint | Exponent | Thousands,
        // Everything.
        Any = Number | Parentheses | Exponent | CurrencySymbol,
    };

    // A number read exactly: value = (Negative ? -1 : 1) * Digits * 10^Exponent. Digits has no
    // leading zeros (empty for zero) and keeps trailing ones, so 1.50 is "150" with exponent -2.
    struct Result {
        bool Negative = false;
        std::string Digits;
        int Exponent = 0;
        // "[-]digitsE[-]exponent", the form Decimal::ParseInvariant and std::from_chars read.
        std::string ToScientificText() const;
        // The nearest double (infinity when out of range).
        double ToDouble() const;
    };

    // The whole text must be a number in the permitted form; no value otherwise.
    static std::optional<Result> Parse(std::string_view text, unsigned styles, const NumberSymbols& symbols);
};
