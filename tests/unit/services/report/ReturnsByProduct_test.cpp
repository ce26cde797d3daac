#include "services/report/ReturnsByProduct.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ParallelFold.h"
#include "services/domain/OrderFreeSum.h"
#include "services/RowBuilders.h"

namespace {

using Kind = ReturnsByProduct::StatusKind;

MergedRow Row(TextRef sku, TextRef size, TextRef status, const char* profit) {
    MergedRow row;
    row.CSV_SKU = sku;
    row.CSV_Size = size;
    row.XLSX_LiveOrderStatus = status;
    row.Profit = Dec(profit);
    return row;
}

// Each product as "SKU/Size lines returns rto profit returnsProfit", in ranked order.
std::vector<std::string> Shown(const ReturnsByProduct& tally) {
    std::vector<std::string> shown;
    for (const ReturnsByProduct::Product& p : tally.Ranked()) {
        shown.push_back(std::string(p.SKU) + "/" + std::string(p.Size) + " " + std::to_string(p.OrderLines) + " " +
                        std::to_string(p.Returns) + " " + std::to_string(p.Rto) + " " + p.Profit.ToPlainString() + " " +
                        p.ReturnsProfit.ToPlainString());
    }
    return shown;
}

TEST(ReturnsByProduct, ReadsStatusesTrimmedAndCaseBlind) {
    const struct {
        const char* Status;
        Kind Expected;
    } cases[] = {
        {"Return", Kind::Return},       {" return\t", Kind::Return},    {"RETURN", Kind::Return},
        {"RTO", Kind::Rto},             {" rto ", Kind::Rto},           {"RTO_LOCKED", Kind::Rto},
        {"rto_locked ", Kind::Rto},     {"Affiliate Fee", Kind::AffiliateFee},
        {" affiliate FEE ", Kind::AffiliateFee},
        {"Returned", Kind::Other},      {"Return to", Kind::Other},     {"RTO_COMPLETE", Kind::Other},
        {"RTO LOCKED", Kind::Other},    {"Delivered", Kind::Other},     {"", Kind::Other},
        {"Affiliate  Fee", Kind::Other},
    };
    for (const auto& c : cases) EXPECT_EQ(ReturnsByProduct::KindOf(c.Status), c.Expected) << '"' << c.Status << '"';
}

// Lines, returns and RTO counted per exact SKU and size (the supplier SKU when the export has
// none, an absent size as the empty one); affiliate fee rows count nowhere; profits are exact.
TEST(ReturnsByProduct, CountsLinesReturnsAndRtoPerSkuAndSize) {
    ReturnsByProduct tally;
    for (const MergedRow& row : {
             Row("KURTA", "M", "Delivered", "100.10"), Row("KURTA", "M", " return", "-20.05"),
             Row("KURTA", "M", "RTO_LOCKED", "-0.1"), Row("KURTA", "M", "rto", "-0.2"),
             Row("KURTA", "M", "Affiliate Fee", "-15"), Row("KURTA", "m", "Return", "-1"),
             Row("KURTA", TextRef(), "Delivered", "5"), Row("KURTA", "", "Shipped", "6"),
         }) {
        tally.Add(row);
    }
    MergedRow supplierSku = Row(TextRef(), "M", "Delivered", "1");
    supplierSku.XLSX_SupplierSKU = "SUP-1";
    tally.Add(supplierSku);

    EXPECT_EQ(Shown(tally), (std::vector<std::string>{
                                "KURTA/M 4 1 2 79.75 -20.35",  // 3² / 4
                                "KURTA/m 1 1 0 -1 -1",         // 1² / 1
                                "KURTA/ 2 0 0 11 0",
                                "SUP-1/M 1 0 0 1 0",
                            }));
}

// (returns + RTO)² / lines compared exactly, largest first; equal keys in ordinal order of SKU,
// then size.
TEST(ReturnsByProduct, RanksByReturnsSquaredPerLineThenOrdinally) {
    ReturnsByProduct tally;
    const auto add = [&](TextRef sku, TextRef size, int lines, int returns) {
        for (int i = 0; i < lines; ++i) tally.Add(Row(sku, size, i < returns ? "Return" : "Delivered", "0"));
    };
    add("a", "M", 1, 1);    // 1/1
    add("B", "M", 9, 3);    // 9/9
    add("C", "S", 1, 1);    // 1/1
    add("C", "L", 4, 2);    // 4/4
    add("D", "M", 49, 7);   // 49/49
    add("F", "M", 7, 2);    // 4/7
    add("H", "M", 10, 4);   // 16/10
    add("G", "M", 5, 0);    // 0
    add("E", "M", 3, 1);    // 1/3
    std::vector<std::string> order;
    for (const ReturnsByProduct::Product& p : tally.Ranked()) order.push_back(std::string(p.SKU) + std::string(p.Size));
    EXPECT_EQ(order, (std::vector<std::string>{"HM", "BM", "CL", "CS", "DM", "aM", "FM", "EM", "GM"}));
}

// Folded in slices on a pool and merged, the totals are those of adding the rows one by one.
TEST(ReturnsByProduct, SlicesMergedGiveTheTotalsOfOneByOne) {
    const char* skus[] = {"A", "B", "C"};
    const char* statuses[] = {"Return", "RTO", "Delivered", "Affiliate Fee", "RTO_LOCKED"};
    std::vector<MergedRow> rows;
    for (int i = 0; i < 30000; ++i) {
        rows.push_back(Row(skus[i % 3], i % 7 == 0 ? "L" : "M", statuses[i % 5], i % 2 ? "0.01" : "-1.5"));
    }
    ReturnsByProduct oneByOne;
    for (const MergedRow& row : rows) oneByOne.Add(row);
    TaskPool pool(3);
    const ReturnsByProduct folded =
        ParallelFold<ReturnsByProduct>(rows, [](ReturnsByProduct& tally, const MergedRow& row) { tally.Add(row); }, pool);
    EXPECT_EQ(Shown(folded), Shown(oneByOne));
}

// A profit too large to sum in slices exactly gives the totals of adding the rows one by one.
TEST(ReturnsByProduct, ProfitBeyondTheOrderFreeBoundSumsInRowOrder) {
    std::vector<MergedRow> rows(30000, Row("A", "M", "Return", "0.01"));
    // Adding 0.01 to it rounds the sum back to it.
    rows[0].Profit = Dec("79228162514264337593500000000");
    ReturnsByProduct oneByOne;
    for (const MergedRow& row : rows) oneByOne.Add(row);
    TaskPool pool(3);
    const ReturnsByProduct summed = OrderFreeSum::SumRows<ReturnsByProduct>(
        rows, OrderFreeSum::AmountsFit, [](ReturnsByProduct& tally, const MergedRow& row) { tally.Add(row); }, pool);
    EXPECT_EQ(Shown(summed), Shown(oneByOne));
    EXPECT_EQ(Shown(summed), (std::vector<std::string>{
                                 "A/M 30000 30000 0 79228162514264337593500000000 79228162514264337593500000000"}));
}

}  // namespace
