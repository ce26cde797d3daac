/*
 * Tests that OptionalDate and OptionalAmount take no more space than the value they hold, yet
 * still tell absence apart from every value, including the edges of each range. They must also
 * behave like std::optional in construction, assignment, reset, comparison and value_or.
 */
#include "models/PackedOptional.h"

#include <gtest/gtest.h>

#include "services/RowBuilders.h"

namespace {

TEST(PackedOptional, AbsenceDiffersFromEveryValueItCanHold) {
    // The edges of each type's range must still read as present.
    const DateTime earliest;  // 0001-01-01 00:00
    // The latest date and time to the millisecond, checked alongside the default-constructed
    // earliest one.
    const DateTime latest = DateTime::FromParts(9999, 12, 31, 23, 59, 59, 999).value();
    for (const DateTime& date : {earliest, latest}) {
        const OptionalDate packed = date;
        ASSERT_TRUE(packed.has_value());
        EXPECT_EQ(*packed, date);
        EXPECT_NE(packed, OptionalDate());
    }
    // Zero, a negative amount with 28 decimal places, a 29-digit amount, and zero with two decimal
    // places. Comparing plain strings also checks that the scale survives packing.
    for (const char* amount : {"0", "-0.0000000000000000000000000001", "79228162514264337593543950335", "0.00"}) {
        const OptionalAmount packed = Dec(amount);
        ASSERT_TRUE(packed.has_value()) << amount;
        EXPECT_EQ(packed->ToPlainString(), Dec(amount).ToPlainString()) << amount;
        EXPECT_NE(packed, OptionalAmount()) << amount;
    }
    EXPECT_EQ(OptionalAmount().value_or(Dec("5")), Dec("5"));
    EXPECT_EQ(OptionalDate(), std::nullopt);
}

TEST(PackedOptional, BehavesLikeStdOptional) {
    OptionalAmount amount = std::optional<Decimal>(Dec("1.50"));
    EXPECT_EQ(amount, Dec("1.5"));  // numeric equality, as Decimal's
    EXPECT_EQ(amount->Scale(), 2);
    amount = std::optional<Decimal>();
    EXPECT_FALSE(amount);
    amount = Dec("2");
    amount.reset();
    EXPECT_EQ(amount, OptionalAmount(std::nullopt));
    EXPECT_NE(amount, Dec("0"));
    // Equal sizes show that absence is stored without an extra flag.
    EXPECT_EQ(sizeof(OptionalAmount), sizeof(Decimal));
    EXPECT_EQ(sizeof(OptionalDate), sizeof(DateTime));
}

}  // namespace
