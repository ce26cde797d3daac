#pragma once
// When sums may be added up in slices side by side: adding the same amounts in another grouping
// gives the same exact Decimal (value and decimal places) and the same overflow only when no
// partial sum can round or overflow. These bounds make sure of it for any grouping of up to 2^31
// rows; a run whose amounts or quantities exceed them adds up one row after another.
#include <cstdint>
#include <limits>

#include "platform/Decimal.h"

namespace OrderFreeSum {

// At most 4 decimal places and at most 15 digits: 2^31 such amounts, aligned to 4 places, stay
// below 2^96, where Decimal starts rounding.
inline bool Fits(const Decimal& amount) { return amount.Scale() <= 4 && amount.CoefficientBelow(1'000'000'000'000'000); }

// Whether whole numbers whose magnitudes add up to `magnitudeTotal` sum to an int in any grouping.
inline bool FitsInt(int64_t magnitudeTotal) { return magnitudeTotal <= std::numeric_limits<int>::max(); }

}  // namespace OrderFreeSum
