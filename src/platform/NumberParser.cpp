#include "platform/NumberParser.h"

#include <charconv>
#include <limits>

// Accepted grammar (each part only when its permission is granted; white space is ASCII white):
//
//   [ws] lead* body [exponent] trail* [ws]
//   lead     = sign | "(" | currency          each at most once; "(" and a sign exclude each other;
//                                              white space may separate them, except right after a
//                                              sign that no currency symbol preceded (unless the
//                                              culture writes "- n")
//   body     = digits-and-groups [decimal digit*] | decimal digit+
//              group separators may follow any digit of the integer part, in any number
//   exponent = ("E" | "e") [sign] digit+      without digits the "E" is not part of the number
//   trail    = sign (when none led) | ")" (closing a leading "(") | currency (when none led),
//              separated by white space when permitted
//
// A symbol containing a no-break space (U+00A0 or U+202F) also matches a plain space there, and a
// culture whose minus is a typographic dash also accepts "-".
namespace {

bool IsWhite(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Length of `symbol` matched at text[pos], or 0.
size_t Match(std::string_view text, size_t pos, std::string_view symbol) {
    if (symbol.empty()) return 0;
    size_t t = pos, s = 0;
    while (s < symbol.size()) {
        if (t >= text.size()) return 0;
        if (text[t] == ' ' && symbol.substr(s, 2) == "\u00A0") {
            s += 2, ++t;
        } else if (text[t] == ' ' && symbol.substr(s, 3) == "\u202F") {
            s += 3, ++t;
        } else if (text[t] == symbol[s]) {
            ++s, ++t;
        } else {
            return 0;
        }
    }
    return t - pos;
}

bool IsDashVariant(std::string_view sign) {
    for (std::string_view dash : {"\u2012", "\u207B", "\u208B", "\u2212", "\u2796", "\uFE63", "\uFF0D"})
        if (sign == dash) return true;
    return false;
}

size_t MatchNegative(std::string_view text, size_t pos, const NumberSymbols& symbols) {
    if (size_t n = Match(text, pos, symbols.NegativeSign)) return n;
    if (IsDashVariant(symbols.NegativeSign)) return Match(text, pos, "-");
    return 0;
}

// Matches a sign at pos: its length, setting `negative` for a minus.
size_t MatchSign(std::string_view text, size_t pos, const NumberSymbols& symbols, bool& negative) {
    if (size_t n = Match(text, pos, symbols.PositiveSign)) return n;
    if (size_t n = MatchNegative(text, pos, symbols)) {
        negative = true;
        return n;
    }
    return 0;
}

}  // namespace

std::optional<NumberParser::Result> NumberParser::Parse(std::string_view text, unsigned styles,
                                                        const NumberSymbols& symbols) {
    const bool currencyAllowed = (styles & CurrencySymbol) && !symbols.CurrencySymbol.empty();
    Result result;
    bool signSeen = false, parenOpen = false, currencySeen = false;
    size_t pos = 0;
    auto at = [&](size_t i) { return i < text.size() ? text[i] : '\0'; };

    for (;;) {
        bool skipWhite = IsWhite(at(pos)) && (styles & LeadingWhite) &&
                         !(signSeen && !currencySeen && !symbols.SpaceAfterNegativeSign);
        if (skipWhite) {
            ++pos;
            continue;
        }
        size_t n = 0;
        if ((styles & LeadingSign) && !signSeen && (n = MatchSign(text, pos, symbols, result.Negative))) {
            signSeen = true;
        } else if (at(pos) == '(' && (styles & Parentheses) && !signSeen) {
            signSeen = parenOpen = result.Negative = true;
            n = 1;
        } else if (currencyAllowed && !currencySeen && (n = Match(text, pos, symbols.CurrencySymbol))) {
            currencySeen = true;
        } else {
            break;
        }
        pos += n;
    }

    bool anyDigit = false, inFraction = false;
    int fractionDigits = 0;
    for (;;) {
        char c = at(pos);
        size_t n = 0;
        if (IsDigit(c)) {
            anyDigit = true;
            if (c != '0' || !result.Digits.empty()) result.Digits.push_back(c);
            if (inFraction) ++fractionDigits;
            n = 1;
        } else if ((styles & DecimalPoint) && !inFraction && (n = Match(text, pos, symbols.DecimalSeparator))) {
            inFraction = true;
        } else if ((styles & Thousands) && anyDigit && !inFraction &&
                   (n = Match(text, pos, symbols.GroupSeparator))) {
        } else {
            break;
        }
        pos += n;
    }
    if (!anyDigit) return std::nullopt;

    int exponent = 0;
    if ((styles & Exponent) && (at(pos) == 'E' || at(pos) == 'e')) {
        size_t p = pos + 1;
        bool negativeExponent = false;
        if (size_t n = Match(text, p, symbols.PositiveSign)) {
            p += n;
        } else if (size_t m = MatchNegative(text, p, symbols)) {
            p += m;
            negativeExponent = true;
        }
        if (IsDigit(at(p))) {
            // Far beyond any representable magnitude; keep counting without overflowing.
            for (; IsDigit(at(p)); ++p)
                if (exponent < 100000) exponent = exponent * 10 + (at(p) - '0');
            if (negativeExponent) exponent = -exponent;
            pos = p;
        }
    }

    for (;;) {
        if (IsWhite(at(pos)) && (styles & TrailingWhite)) {
            ++pos;
            continue;
        }
        size_t n = 0;
        if ((styles & TrailingSign) && !signSeen && (n = MatchSign(text, pos, symbols, result.Negative))) {
            signSeen = true;
        } else if (at(pos) == ')' && parenOpen) {
            parenOpen = false;
            n = 1;
        } else if (currencyAllowed && !currencySeen && (n = Match(text, pos, symbols.CurrencySymbol))) {
            currencySeen = true;
        } else {
            break;
        }
        pos += n;
    }
    if (parenOpen || pos != text.size()) return std::nullopt;

    result.Exponent = exponent - fractionDigits;
    return result;
}

std::string NumberParser::Result::ToScientificText() const {
    std::string text = Negative ? "-" : "";
    text += Digits.empty() ? "0" : Digits;
    text += 'E';
    text += std::to_string(Exponent);
    return text;
}

double NumberParser::Result::ToDouble() const {
    if (Digits.empty()) return Negative ? -0.0 : 0.0;
    std::string text = ToScientificText();
    double value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error == std::errc::result_out_of_range) {
        // Too large or too small for a double: infinity or zero by the decimal magnitude.
        bool large = static_cast<long>(Digits.size()) + Exponent > 0;
        value = large ? std::numeric_limits<double>::infinity() : 0.0;
        if (Negative) value = -value;
    }
    return value;
}
