#pragma once
// The symbols a culture writes numbers with (UTF-8 texts).
#include <string>

struct NumberSymbols {
    std::string DecimalSeparator = ".";
    std::string GroupSeparator = ",";
    std::string PositiveSign = "+";
    std::string NegativeSign = "-";
    std::string CurrencySymbol = "\u00A4";
    // The culture writes negative numbers as "- n" (a space between sign and digits), so white
    // space after a leading sign is part of the number.
    bool SpaceAfterNegativeSign = false;
};
