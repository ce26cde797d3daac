/*
 * Tests the identity of a payment row and the deduplication built on it in
 * ProfitCalculationService. The identity is a key of nine "|"-joined parts whose decimal text
 * follows the current culture. Deduplication keeps the first row of each key, and its fast
 * comparison must agree with the key text in every case. A large run checks that the pooled and
 * unpooled paths both keep first occurrences in order, with the sub-order ids shrunk alongside the
 * rows.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "services/RowBuilders.h"
#include "platform/Culture.h"
#include "services/operations/ProfitCalculationService.h"
#include "platform/Disk.h"

namespace {

// Sets every key field to a non-default value, so each case can change exactly one of them.
PaymentRow FullRow() {
    PaymentRow row = Payment(" ABC1 ", At(2025, 3, 9, 14, 30), "Delivered", Dec("250.50"));
    row.RecoveryReason = "Reason";
    row.Claims = Dec("-12.50");
    row.Quantity = -2;
    row.Recovery = Dec("5");
    return row;
}

TEST(PaymentRowKey, HasNinePartsInOrderWithCultureAmountText) {
    // The key holds, in order, the sub-order key, order date, payment date without its time,
    // supplier SKU, status, recovery reason, claims, quantity and settlement; under de_DE the
    // amounts use a decimal comma.
    Culture::SetCurrent("de_DE");
    RealDisk disk;
    ProfitCalculationService service(disk);
    EXPECT_EQ(service.GeneratePaymentRowKey(FullRow()), "abc1|2025-03-01|2025-03-09|SKU1|Delivered|Reason|-12,50|-2|250,50");
    Culture::SetCurrent("en_US");
    EXPECT_EQ(service.GeneratePaymentRowKey(FullRow()), "abc1|2025-03-01|2025-03-09|SKU1|Delivered|Reason|-12.50|-2|250.50");
    // A default row gives nine empty parts, hence eight bare separators.
    EXPECT_EQ(service.GeneratePaymentRowKey(PaymentRow{}), "||||||||");
}

TEST(RemoveDuplicatePaymentRows, KeepsFirstOfEachKeyAndAgreesWithTheKeyText) {
    Culture::SetCurrent("en_US");
    RealDisk disk;
    ProfitCalculationService service(disk);
    struct Case {
        const char* Name;
        void (*Change)(PaymentRow&);
        bool Duplicate;
    };
    // Recovery is not in the key, and sub-order spacing, case and time of day vanish from it; SKU
    // and status case, spaces, decimal scale and absent versus present values all keep rows apart.
    const Case cases[] = {
        {"identical", [](PaymentRow&) {}, true},
        {"recovery differs", [](PaymentRow& r) { r.Recovery = Dec("99"); }, true},
        {"sub-order case and spaces", [](PaymentRow& r) { r.SubOrderKey = SubOrderKeyOf(r.SubOrderNo = "abc1"); }, true},
        {"payment time of day", [](PaymentRow& r) { r.PaymentDate = At(2025, 3, 9, 8, 0); }, true},
        {"supplier SKU case", [](PaymentRow& r) { r.SupplierSKU = "sku1"; }, false},
        {"status has a trailing space", [](PaymentRow& r) { r.LiveOrderStatus = "Delivered "; }, false},
        {"claims scale", [](PaymentRow& r) { r.Claims = Dec("-12.5"); }, false},
        {"settlement scale", [](PaymentRow& r) { r.FinalSettlementAmount = Dec("250.5"); }, false},
        {"claims absent against zero", [](PaymentRow& r) { r.Claims.reset(); }, false},
        {"quantity absent", [](PaymentRow& r) { r.Quantity.reset(); }, false},
        {"order date absent", [](PaymentRow& r) { r.OrderDate.reset(); }, false},
        {"payment date absent", [](PaymentRow& r) { r.PaymentDate.reset(); }, false},
        {"recovery reason differs", [](PaymentRow& r) { r.RecoveryReason = "Other"; }, false},
        {"quantity sign", [](PaymentRow& r) { r.Quantity = 2; }, false},
        {"settlement absent", [](PaymentRow& r) { r.FinalSettlementAmount.reset(); }, false},
    };
    for (const Case& c : cases) {
        PaymentRow first = FullRow();
        PaymentRow second = FullRow();
        c.Change(second);
        // The fast field-by-field comparison must agree with the key text, the identity's own form.
        EXPECT_EQ(service.GeneratePaymentRowKey(first) == service.GeneratePaymentRowKey(second), c.Duplicate) << c.Name;
        // The trailing repeat of first is always dropped, so one or two rows remain.
        const auto unique = service.RemoveDuplicatePaymentRows({first, second, first});
        ASSERT_EQ(unique.size(), c.Duplicate ? 1u : 2u) << c.Name;
        EXPECT_EQ(unique[0].Recovery, first.Recovery) << c.Name << ": the first occurrence wins";
    }
}

TEST(RemoveDuplicatePaymentRows, ClaimsAbsentAndZeroDifferAndEmptyInputGivesNothing) {
    Culture::SetCurrent("en_US");
    RealDisk disk;
    ProfitCalculationService service(disk);
    PaymentRow absent = FullRow();
    absent.Claims.reset();
    PaymentRow zero = FullRow();
    zero.Claims = Dec("0");
    // Absent and zero claims are distinct keys, so four rows reduce to two.
    EXPECT_EQ(service.RemoveDuplicatePaymentRows({absent, zero, absent, zero}).size(), 2u);
    EXPECT_TRUE(service.RemoveDuplicatePaymentRows({}).empty());
}

TEST(RemoveDuplicatePaymentRows, RowsAreAlikeWhenTheirKeyTextsAre) {
    // The identity is the key text: a "|" that moves from one text into the next leaves it alike.
    Culture::SetCurrent("en_US");
    RealDisk disk;
    ProfitCalculationService service(disk);
    PaymentRow first = FullRow(), second = FullRow(), third = FullRow();
    first.SupplierSKU = "a|b";
    first.LiveOrderStatus = "c";
    second.SupplierSKU = "a";
    second.LiveOrderStatus = "b|c";
    third.SupplierSKU = "a|b|c";
    third.LiveOrderStatus = "";
    // "a|b" then "c" and "a" then "b|c" both read "a|b|c"; third reads "a|b|c|" and stays
    // distinct.
    ASSERT_EQ(service.GeneratePaymentRowKey(first), service.GeneratePaymentRowKey(second));
    // An absent text reads as an empty one.
    PaymentRow absent = FullRow(), empty = FullRow();
    absent.RecoveryReason = std::nullopt;
    empty.RecoveryReason = "";
    // Second repeats first and empty repeats absent, leaving first, absent and third.
    const auto unique = service.RemoveDuplicatePaymentRows({first, absent, second, third, empty});
    ASSERT_EQ(unique.size(), 3u);
    EXPECT_EQ(unique[0].SupplierSKU, "a|b");
    EXPECT_EQ(unique[1].RecoveryReason, std::nullopt);
    EXPECT_EQ(unique[2].SupplierSKU, "a|b|c");
}

TEST(RemoveDuplicatePaymentRows, KeepsTheFirstOccurrencesWhereverTheRepeatsFall) {
    // Enough rows to be split across threads, each repeated near and far, some by texts holding a
    // "|" that only the key text tells alike; the first occurrence of each key is kept, with its
    // sub-order id beside it.
    Culture::SetCurrent("en_US");
    RealDisk disk;
    ProfitCalculationService service(disk);
    std::vector<PaymentRow> rows;
    for (size_t i = 0; i < 100000; ++i) {
        // 7919 shares no factor with 40000, so the first 40000 rows hit each key once, and the
        // rest repeat them near and far.
        const size_t key = i * 7919 % 40000;
        PaymentRow row = FullRow();
        // Keys k and k+20000 share a sub-order number and are told apart only by the settlement's
        // scale, "1.50" against "1.5".
        row.SubOrderNo = Kept((key % 2 ? "SO" : "so") + std::to_string(key % 20000));
        row.SubOrderKey = SubOrderKeyOf(row.SubOrderNo);
        row.FinalSettlementAmount = Dec(key < 20000 ? "1.50" : "1.5");
        row.Recovery = Dec(std::to_string(i).c_str());  // not part of the identity: the first is seen
        if (key % 1000 == 7) {
            row.SupplierSKU = i % 2 ? "a|b" : "a";
            row.LiveOrderStatus = i % 2 ? "c" : "b|c";
        }
        rows.push_back(row);
    }
    // The reference: the first row of each distinct key text, tagged with its Recovery to show
    // which occurrence was kept.
    std::vector<std::string> expected;
    std::set<std::string> seen;
    for (const PaymentRow& row : rows) {
        const std::string key = service.GeneratePaymentRowKey(row);
        if (seen.insert(key).second) expected.push_back(key + " #" + row.Recovery->ToPlainString());
    }
    // Zero threads and four threads must give the same result.
    for (size_t threads : {0u, 4u}) {
        SCOPED_TRACE("threads " + std::to_string(threads));
        TaskPool pool(threads);
        SubOrderKeys keys;
        // One id per input row; deduplication must drop the ids of dropped rows so each stays
        // beside its row.
        std::vector<uint32_t> ids = keys.IdsOf(rows, pool);
        const std::vector<PaymentRow> unique = service.RemoveDuplicatePaymentRows(rows, ids, pool);
        ASSERT_EQ(unique.size(), expected.size());
        ASSERT_EQ(ids.size(), unique.size());
        for (size_t i = 0; i < unique.size(); ++i) {
            ASSERT_EQ(service.GeneratePaymentRowKey(unique[i]) + " #" + unique[i].Recovery->ToPlainString(), expected[i]) << i;
            ASSERT_EQ(keys.Text(ids[i]), *unique[i].SubOrderKey) << i;
        }
    }
}

}  // namespace
