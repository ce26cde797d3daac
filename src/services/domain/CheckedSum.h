#pragma once
// Sum of two whole numbers that raises OverflowException instead of wrapping around.
#include "platform/Error.h"

inline int CheckedSum(int a, int b) {
    int sum;
    if (__builtin_add_overflow(a, b, &sum)) throw OverflowException("Arithmetic operation resulted in an overflow.");
    return sum;
}
