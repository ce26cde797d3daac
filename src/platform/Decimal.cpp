#include "platform/Decimal.h"

#include <algorithm>
#include <charconv>
#include <iterator>

namespace {

using UInt128 = unsigned __int128;

constexpr UInt128 MaxCoefficient = (UInt128(1) << 96) - 1;
constexpr int MaxUInt64Pow10 = 19;
constexpr uint64_t Pow10U64[MaxUInt64Pow10 + 1] = {
    1ULL,
    10ULL,
    100ULL,
    1000ULL,
    10000ULL,
    100000ULL,
    1000000ULL,
    10000000ULL,
    100000000ULL,
    1000000000ULL,
    10000000000ULL,
    100000000000ULL,
    1000000000000ULL,
    10000000000000ULL,
    100000000000000ULL,
    1000000000000000ULL,
    10000000000000000ULL,
    100000000000000000ULL,
    1000000000000000000ULL,
    10000000000000000000ULL,
};

// 10^k for k in 0..38 (10^38 is the largest power of ten below 2^128).
UInt128 Pow10(int k) {
    return k <= MaxUInt64Pow10 ? UInt128(Pow10U64[k]) : UInt128(Pow10U64[k - MaxUInt64Pow10]) * Pow10U64[MaxUInt64Pow10];
}

const char* const OverflowMessage = "Value was either too large or too small for a Decimal.";

// An unsigned integer of 256 bits, wide enough for the product of two coefficients, for a
// coefficient scaled by 10^28 twice, and for any dividend the division below forms.
struct UInt256 {
    uint64_t Limbs[4] = {0, 0, 0, 0};  // least significant first

    static UInt256 From(UInt128 value) {
        UInt256 result;
        result.Limbs[0] = static_cast<uint64_t>(value);
        result.Limbs[1] = static_cast<uint64_t>(value >> 64);
        return result;
    }

    // The product of two values below 2^128.
    static UInt256 Multiply(UInt128 a, UInt128 b) {
        const uint64_t a0 = static_cast<uint64_t>(a), a1 = static_cast<uint64_t>(a >> 64);
        const uint64_t b0 = static_cast<uint64_t>(b), b1 = static_cast<uint64_t>(b >> 64);
        const UInt128 p00 = UInt128(a0) * b0, p01 = UInt128(a0) * b1, p10 = UInt128(a1) * b0, p11 = UInt128(a1) * b1;
        UInt256 result;
        result.Limbs[0] = static_cast<uint64_t>(p00);
        const UInt128 middle = (p00 >> 64) + static_cast<uint64_t>(p01) + static_cast<uint64_t>(p10);
        result.Limbs[1] = static_cast<uint64_t>(middle);
        const UInt128 high = (middle >> 64) + (p01 >> 64) + (p10 >> 64) + static_cast<uint64_t>(p11);
        result.Limbs[2] = static_cast<uint64_t>(high);
        result.Limbs[3] = static_cast<uint64_t>((high >> 64) + (p11 >> 64));
        return result;
    }

    bool IsZero() const { return (Limbs[0] | Limbs[1] | Limbs[2] | Limbs[3]) == 0; }
    bool FitsCoefficient() const { return Limbs[3] == 0 && Limbs[2] == 0 && (Limbs[1] >> 32) == 0; }
    UInt128 Low128() const { return (UInt128(Limbs[1]) << 64) | Limbs[0]; }

    int BitLength() const {
        for (int i = 3; i >= 0; --i)
            if (Limbs[i] != 0) return i * 64 + 64 - __builtin_clzll(Limbs[i]);
        return 0;
    }
    bool Bit(int index) const { return (Limbs[index / 64] >> (index % 64)) & 1; }

    // Multiplies in place; callers keep the product below 2^256.
    void MultiplySmall(uint64_t factor) {
        UInt128 carry = 0;
        for (uint64_t& limb : Limbs) {
            const UInt128 product = UInt128(limb) * factor + carry;
            limb = static_cast<uint64_t>(product);
            carry = product >> 64;
        }
    }
    void MultiplyPow10(int k) {
        for (; k > 0; k -= MaxUInt64Pow10) MultiplySmall(Pow10U64[std::min(k, MaxUInt64Pow10)]);
    }

    // Divides in place and returns the remainder.
    uint64_t DivideSmall(uint64_t divisor) {
        UInt128 remainder = 0;
        for (int i = 3; i >= 0; --i) {
            if (remainder == 0 && Limbs[i] < divisor) {
                remainder = Limbs[i];
                Limbs[i] = 0;
                continue;
            }
            const UInt128 current = (remainder << 64) | Limbs[i];
            Limbs[i] = static_cast<uint64_t>(current / divisor);
            remainder = current % divisor;
        }
        return static_cast<uint64_t>(remainder);
    }
    // Divides in place by 10^k; answers whether the remainder was non-zero.
    bool DividePow10(int k) {
        bool inexact = false;
        for (; k > 0; k -= MaxUInt64Pow10) inexact |= DivideSmall(Pow10U64[std::min(k, MaxUInt64Pow10)]) != 0;
        return inexact;
    }
    // Divides in place by a divisor below 2^96 and returns the remainder.
    UInt128 Divide(UInt128 divisor) {
        if (divisor <= UINT64_MAX) return DivideSmall(static_cast<uint64_t>(divisor));
        const UInt256 dividend = *this;
        *this = UInt256();
        UInt128 remainder = 0;
        for (int bit = dividend.BitLength() - 1; bit >= 0; --bit) {
            remainder = (remainder << 1) | UInt128(dividend.Bit(bit));
            if (remainder >= divisor) {
                remainder -= divisor;
                Limbs[bit / 64] |= uint64_t(1) << (bit % 64);
            }
        }
        return remainder;
    }

    void Add(const UInt256& other) {
        UInt128 carry = 0;
        for (int i = 0; i < 4; ++i) {
            const UInt128 sum = UInt128(Limbs[i]) + other.Limbs[i] + carry;
            Limbs[i] = static_cast<uint64_t>(sum);
            carry = sum >> 64;
        }
    }
    // Subtracts a value not larger than this one.
    void Subtract(const UInt256& other) {
        uint64_t borrow = 0;
        for (int i = 0; i < 4; ++i) {
            const uint64_t limb = Limbs[i];
            const uint64_t difference = limb - other.Limbs[i] - borrow;
            borrow = (limb < other.Limbs[i]) || (limb - other.Limbs[i] < borrow) ? 1 : 0;
            Limbs[i] = difference;
        }
    }

    friend std::strong_ordering operator<=>(const UInt256& a, const UInt256& b) {
        for (int i = 3; i >= 0; --i)
            if (a.Limbs[i] != b.Limbs[i]) return a.Limbs[i] <=> b.Limbs[i];
        return std::strong_ordering::equal;
    }
};

// Writes the decimal digits of a value, most significant first, without leading zeros ("0" for 0).
std::string DigitsOf(UInt128 value) {
    char buffer[40];
    char* end = buffer + sizeof buffer;
    char* start = end;
    do {
        *--start = static_cast<char>('0' + static_cast<int>(value % 10));
        value /= 10;
    } while (value != 0);
    return std::string(start, end);
}

}  // namespace

// The operations that need the coefficient as one wide integer.
class DecimalArithmetic {
public:
    static UInt128 Coefficient(const Decimal& value) { return (UInt128(value.high_) << 64) | value.low_; }

    // A value whose coefficient is known to fit 96 bits and whose scale is 0..28.
    static Decimal Make(UInt128 coefficient, int scale, bool negative) {
        Decimal result;
        result.low_ = static_cast<uint64_t>(coefficient);
        result.high_ = static_cast<uint32_t>(coefficient >> 64);
        result.scale_ = static_cast<uint8_t>(scale);
        result.negative_ = negative && coefficient != 0;
        return result;
    }

    // Drops decimal places until the coefficient fits 96 bits and the scale is at most 28, rounding
    // to nearest with ties to even. `inexact` says that non-zero digits below the coefficient were
    // already dropped; callers set it only when at least one more place is going to be dropped
    // here, so that the rounding digit is known. No value when the coefficient does not fit even
    // at scale 0.
    static std::optional<Decimal> Fit(UInt256 coefficient, int scale, bool negative, bool inexact) {
        if (coefficient.FitsCoefficient() && scale <= Decimal::MaxScale && !inexact)
            return Make(coefficient.Low128(), scale, negative);
        uint64_t lastDropped = 0;  // the most significant dropped digit
        auto drop = [&](int places) {
            inexact |= lastDropped != 0;
            if (places > 1) inexact |= coefficient.DividePow10(places - 1);
            lastDropped = coefficient.DivideSmall(10);
            scale -= places;
        };
        if (scale > Decimal::MaxScale) drop(scale - Decimal::MaxScale);
        for (;;) {
            while (!coefficient.FitsCoefficient()) {
                // A lower bound of the places to drop: log10(2) is a little above 77/256.
                const int places = std::max(1, (coefficient.BitLength() - 96) * 77 / 256);
                if (places > scale) return std::nullopt;
                drop(places);
            }
            const bool roundUp = lastDropped > 5 || (lastDropped == 5 && (inexact || (coefficient.Limbs[0] & 1)));
            if (!roundUp) break;
            coefficient.Add(UInt256::From(1));
            lastDropped = 0;
            inexact = false;
            // Only 2^96 itself can result; its last digit is 6 so the next pass rounds up once more.
        }
        return Make(coefficient.Low128(), scale, negative);
    }

    static Decimal FitOrThrow(const UInt256& coefficient, int scale, bool negative) {
        if (auto result = Fit(coefficient, scale, negative, false)) return *result;
        throw OverflowException(OverflowMessage);
    }

    // Both coefficients brought to the larger of the two scales.
    static int Align(const Decimal& a, const Decimal& b, UInt256& alignedA, UInt256& alignedB) {
        alignedA = UInt256::From(Coefficient(a));
        alignedB = UInt256::From(Coefficient(b));
        if (a.scale_ < b.scale_) alignedA.MultiplyPow10(b.scale_ - a.scale_);
        if (b.scale_ < a.scale_) alignedB.MultiplyPow10(a.scale_ - b.scale_);
        return std::max(a.scale_, b.scale_);
    }

    static Decimal Add(const Decimal& a, const Decimal& b, bool negateB) {
        const bool negativeB = b.negative_ != negateB;
        if (a.scale_ == b.scale_) {  // the common case needs no wide integers
            const UInt128 x = Coefficient(a), y = Coefficient(b);
            if (a.negative_ == negativeB) {
                if (x + y <= MaxCoefficient) return Make(x + y, a.scale_, a.negative_);
            } else {
                return x >= y ? Make(x - y, a.scale_, a.negative_) : Make(y - x, a.scale_, negativeB);
            }
        }
        UInt256 x, y;
        const int scale = Align(a, b, x, y);
        if (a.negative_ == negativeB) {
            x.Add(y);
            return FitOrThrow(x, scale, a.negative_);
        }
        if (x >= y) {
            x.Subtract(y);
            return FitOrThrow(x, scale, a.negative_);
        }
        y.Subtract(x);
        return FitOrThrow(y, scale, negativeB);
    }

    static Decimal Multiply(const Decimal& a, const Decimal& b) {
        const bool negative = a.negative_ != b.negative_;
        const int scale = a.scale_ + b.scale_;
        const UInt128 x = Coefficient(a), y = Coefficient(b);
        if (a.high_ == 0 && b.high_ == 0) {  // the common case: one 128-bit product
            const UInt128 product = x * y;
            if (product <= MaxCoefficient && scale <= Decimal::MaxScale) return Make(product, scale, negative);
        }
        return FitOrThrow(UInt256::Multiply(x, y), scale, negative);
    }

    static Decimal Divide(const Decimal& a, const Decimal& b) {
        if (b.IsZero()) throw DivideByZeroException("Attempted to divide by zero.");
        const bool negative = a.negative_ != b.negative_;
        const UInt128 divisor = Coefficient(b);
        // The scale of an exact quotient; a negative one is made 0 by scaling the dividend up.
        int naturalScale = a.scale_ - b.scale_;
        UInt256 dividend = UInt256::From(Coefficient(a));
        if (naturalScale < 0) {
            dividend.MultiplyPow10(-naturalScale);
            naturalScale = 0;
        }
        UInt256 quotient = dividend;
        if (quotient.Divide(divisor) == 0) return FitOrThrow(quotient, naturalScale, negative);

        // Extend the quotient by as many places as may matter: up to scale 28 plus a rounding digit,
        // and no further than the 96-bit coefficient plus a rounding digit need (which keeps the
        // dividend within 256 bits).
        const int extraPlaces =
            std::max(0, std::min(Decimal::MaxScale + 1 - naturalScale, (160 - quotient.BitLength()) / 4));
        quotient = dividend;
        quotient.MultiplyPow10(extraPlaces);
        int scale = naturalScale + extraPlaces;
        const bool inexact = quotient.Divide(divisor) != 0;
        if (!inexact) {  // a terminating quotient keeps only the places it needs
            for (int places : {16, 8, 4, 2, 1}) {
                while (scale - places >= naturalScale) {
                    UInt256 shorter = quotient;
                    if (shorter.DivideSmall(Pow10U64[places]) != 0) break;
                    quotient = shorter;
                    scale -= places;
                }
            }
        }
        if (auto result = Fit(quotient, scale, negative, inexact)) return *result;
        throw OverflowException(OverflowMessage);
    }

    static std::strong_ordering Compare(const Decimal& a, const Decimal& b) {
        const bool negativeA = a.IsNegative(), negativeB = b.IsNegative();
        if (negativeA != negativeB) return negativeA ? std::strong_ordering::less : std::strong_ordering::greater;
        std::strong_ordering magnitude = std::strong_ordering::equal;
        if (a.scale_ == b.scale_) {
            magnitude = Coefficient(a) <=> Coefficient(b);
        } else {
            UInt256 x, y;
            Align(a, b, x, y);
            magnitude = x <=> y;
        }
        return negativeA ? 0 <=> magnitude : magnitude;
    }

    static std::optional<Decimal> Parse(std::string_view text) {
        size_t position = 0;
        bool negative = false;
        if (position < text.size() && (text[position] == '-' || text[position] == '+'))
            negative = text[position++] == '-';

        // Up to 38 significant digits are kept exactly (more than the 29 a coefficient holds plus a
        // rounding digit); later ones only count as places or as a non-zero tail.
        constexpr int KeptDigits = 38;
        UInt128 coefficient = 0;
        int keptDigits = 0;
        int scale = 0;
        bool anyDigit = false, inexact = false, inFraction = false;
        for (; position < text.size(); ++position) {
            const char c = text[position];
            if (c == '.' && !inFraction) {
                inFraction = true;
                continue;
            }
            if (c < '0' || c > '9') break;
            anyDigit = true;
            if (keptDigits == 0 && c == '0') {
                scale += inFraction;
            } else if (keptDigits < KeptDigits) {
                coefficient = coefficient * 10 + static_cast<unsigned>(c - '0');
                ++keptDigits;
                scale += inFraction;
            } else {
                inexact |= c != '0';
                scale -= !inFraction;
            }
        }
        if (!anyDigit) return std::nullopt;

        if (position < text.size() && (text[position] == 'e' || text[position] == 'E')) {
            ++position;
            bool negativeExponent = false;
            if (position < text.size() && (text[position] == '-' || text[position] == '+'))
                negativeExponent = text[position++] == '-';
            const size_t exponentStart = position;
            int exponent = 0;
            for (; position < text.size() && text[position] >= '0' && text[position] <= '9'; ++position)
                exponent = std::min(exponent * 10 + (text[position] - '0'), 100000);  // saturates harmlessly
            if (position == exponentStart) return std::nullopt;
            scale += negativeExponent ? exponent : -exponent;
        }
        if (position != text.size()) return std::nullopt;

        if (coefficient == 0) return Make(0, std::clamp(scale, 0, Decimal::MaxScale), negative);
        if (scale < 0) {
            if (-scale > KeptDigits) return std::nullopt;  // beyond 10^38
            UInt256 scaled = UInt256::From(coefficient);
            scaled.MultiplyPow10(-scale);
            if (!scaled.FitsCoefficient()) return std::nullopt;
            return Make(scaled.Low128(), 0, negative);
        }
        // Below half of 10^-28 whatever the kept digits are: rounds to zero.
        if (scale > Decimal::MaxScale + KeptDigits + 1) return Make(0, Decimal::MaxScale, negative);
        return Fit(UInt256::From(coefficient), scale, negative, inexact);
    }
};

Decimal::Decimal(int64_t value)
    : low_(value < 0 ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value)), negative_(value < 0) {}

Decimal Decimal::FromParts(uint32_t lo, uint32_t mid, uint32_t hi, bool negative, int scale) {
    if (scale < 0 || scale > MaxScale) throw ArgumentException("Decimal's scale value must be between 0 and 28, inclusive.");
    return DecimalArithmetic::Make((UInt128(hi) << 64) | (UInt128(mid) << 32) | lo, scale, negative);
}

std::optional<Decimal> Decimal::ParseInvariant(std::string_view text) { return DecimalArithmetic::Parse(text); }

Decimal operator+(const Decimal& a, const Decimal& b) { return DecimalArithmetic::Add(a, b, false); }
Decimal operator-(const Decimal& a, const Decimal& b) { return DecimalArithmetic::Add(a, b, true); }
Decimal operator*(const Decimal& a, const Decimal& b) { return DecimalArithmetic::Multiply(a, b); }
Decimal operator/(const Decimal& a, const Decimal& b) { return DecimalArithmetic::Divide(a, b); }

Decimal Decimal::operator-() const {
    return DecimalArithmetic::Make(DecimalArithmetic::Coefficient(*this), scale_, !negative_);
}

bool operator==(const Decimal& a, const Decimal& b) { return DecimalArithmetic::Compare(a, b) == 0; }
std::strong_ordering operator<=>(const Decimal& a, const Decimal& b) { return DecimalArithmetic::Compare(a, b); }

Decimal Decimal::RoundHalfAwayFromZero(int places) const {
    places = std::max(places, 0);
    if (places >= scale_) return *this;
    const UInt128 divisor = Pow10(scale_ - places);
    const UInt128 coefficient = DecimalArithmetic::Coefficient(*this);
    UInt128 rounded = coefficient / divisor;
    if ((coefficient % divisor) * 2 >= divisor) ++rounded;
    return DecimalArithmetic::Make(rounded, places, negative_);
}

int64_t Decimal::TruncateToInt64() const {
    const UInt128 whole = DecimalArithmetic::Coefficient(*this) / Pow10(scale_);
    const UInt128 limit = UInt128(INT64_MAX) + (negative_ ? 1 : 0);
    if (whole > limit) throw OverflowException("Value was either too large or too small for an Int64.");
    return negative_ ? static_cast<int64_t>(0 - static_cast<uint64_t>(whole)) : static_cast<int64_t>(whole);
}

std::string Decimal::IntegerDigits() const {
    return DigitsOf(DecimalArithmetic::Coefficient(*this) / Pow10(scale_));
}

std::string Decimal::FractionDigits() const {
    if (scale_ == 0) return std::string();
    const std::string digits = DigitsOf(DecimalArithmetic::Coefficient(*this) % Pow10(scale_));
    return std::string(scale_ - digits.size(), '0') + digits;
}

std::string Decimal::ToPlainString(std::string_view decimalSeparator, std::string_view minusSign) const {
    std::string text;
    if (IsNegative()) text += minusSign;
    text += IntegerDigits();
    if (scale_ > 0) {
        text += decimalSeparator;
        text += FractionDigits();
    }
    return text;
}

double Decimal::ToDouble() const {
    const UInt128 coefficient = DecimalArithmetic::Coefficient(*this);
    double magnitude = 0;
    // Both operands exact as doubles: one correctly rounded division gives the nearest double.
    constexpr double ExactPow10[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                     1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    if (coefficient < (UInt128(1) << 53) && scale_ < static_cast<int>(std::size(ExactPow10))) {
        magnitude = static_cast<double>(static_cast<uint64_t>(coefficient)) / ExactPow10[scale_];
    } else {
        const std::string text = DigitsOf(coefficient) + "e-" + std::to_string(scale_);
        std::from_chars(text.data(), text.data() + text.size(), magnitude);
    }
    return IsNegative() ? -magnitude : magnitude;
}
