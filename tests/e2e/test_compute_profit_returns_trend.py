"""The report's "Returns by Product" and "Monthly Trend" sheets after a whole compute-profit run
over three months, recomputed from the "Detailed Data" sheet the run wrote (read by openpyxl):
returns and RTO per SKU and size (statuses trimmed and compared case-blind, affiliate fee rows
left out), ranked by (returns + RTO)² / lines, and the months of the order dates."""

import unittest
from datetime import datetime
from decimal import Decimal
from fractions import Fraction

import openpyxl

from harness import TranscriptTestCase
from compute_profit_fixture import orders_csv, payments_sheet, price_list

ORDERS = orders_csv([
    "S1,2025-01-05,TSHIRT,M,,1",
    "S2,2025-01-20,TSHIRT,M,,1",
    "S3,2025-02-03,TSHIRT,L,,1",
    "S4,2025-02-10,CAP,,RTO_LOCKED,1",
    "S5,2025-02-14,TSHIRT,M,,1",
    "S6,2025-03-01,CAP,,,1",
    "S7,2025-03-02,CAP,,,1",
    "S8,2025-03-03,TSHIRT,L,,1",
    "S9,2025-03-05,TSHIRT,M,,2",
    "S10,2025-03-31,tshirt,M,,1",
])
PAYMENTS = payments_sheet([
    ["S1", "2025-01-05", datetime(2025, 1, 9), "TSHIRT", "Delivered", 1, 500, None, None, None],
    ["S2", "2025-01-20", datetime(2025, 1, 28), "TSHIRT", "Return", 1, -40.5, None, None, None],
    ["S3", "2025-02-03", datetime(2025, 2, 9), "TSHIRT", "RTO", 1, 0, None, None, None],
    ["S5", "2025-02-14", datetime(2025, 2, 20), "TSHIRT", "Delivered", 1, 270, None, "Affiliate Fee", -30],
    ["S6", "2025-03-01", datetime(2025, 3, 9), "CAP", " return ", 1, -12.25, None, None, None],
    ["S7", "2025-03-02", datetime(2025, 3, 9), "CAP", "rto", 1, 0, None, None, None],
    ["S8", "2025-03-03", datetime(2025, 3, 9), "TSHIRT", "Shipped", 1, 300.1, None, None, None],
    ["S9", "2025-03-05", datetime(2025, 3, 9), "TSHIRT", "Delivered", 2, 960.2, None, None, None],
    ["S10", "2025-03-31", datetime(2025, 4, 2), "tshirt", "RETURN", 1, -7, None, None, None],
])

HEADERS = ["SKU", "Size", "Order Lines", "Returns", "RTO", "Return Rate", "RTO Rate", "Profit",
           "Profit on Returns and RTO"]
TREND_HEADERS = ["Month", "Order Lines", "Settlement", "Product Cost", "Profit before Ads"]


def kind(status):
    status = (status or "").strip().lower()
    return {"return": "return", "rto": "rto", "rto_locked": "rto", "affiliate fee": "fee"}.get(status, "other")


def amount(value):
    """The exact decimal a number cell was written from (amounts have few digits)."""
    return Decimal(repr(float(value)))


def recount(detail):
    """Both sheets' rows as the detail rows give them: (returns rows, trend rows)."""
    header = detail[0]
    column = {name: header.index(name) for name in header}
    products, months = {}, {}
    for row in detail[1:]:
        text = lambda name: "" if row[column[name]] is None else row[column[name]]
        profit = amount(row[column["Profit"]])
        date = text("OrderDate")
        if date:
            month = months.setdefault(date[:7], [0, Decimal(0), Decimal(0), Decimal(0)])
            month[0] += 1
            month[1] += amount(row[column["FinalSettlementAmount"]])
            month[2] += amount(row[column["ProductCost"]])
            month[3] += profit
        status = kind(row[column["LiveOrderStatus"]])
        if status == "fee":
            continue
        product = products.setdefault((text("SKU"), text("Size")), [0, 0, 0, Decimal(0), Decimal(0)])
        product[0] += 1
        product[1] += status == "return"
        product[2] += status == "rto"
        product[3] += profit
        if status in ("return", "rto"):
            product[4] += profit
    ranked = sorted(products.items(),
                    key=lambda p: (-Fraction((p[1][1] + p[1][2]) ** 2, p[1][0]), p[0][0].encode(), p[0][1].encode()))
    returns = [[sku, size, lines, back, rto, back / lines, rto / lines, float(profit), float(back_profit)]
               for (sku, size), (lines, back, rto, profit, back_profit) in ranked]
    trend = [[name, lines, float(settlement), float(cost), float(profit)]
             for name, (lines, settlement, cost, profit) in sorted(months.items())]
    return returns, trend


class ReturnsAndTrendTest(TranscriptTestCase):
    def test_both_sheets_recomputed_from_the_detail_rows(self):
        ws = self.workspace()
        ws.write_text("Input/Order Files/Orders_111.csv", ORDERS)
        ws.write_workbook("Input/Payment Files/111_pay.xlsx", {"Order Payments": PAYMENTS})
        ws.write_workbook("Data/ProductPrice.xlsx", price_list([["TSHIRT", "M", 200], ["TSHIRT", "L", 150.5],
                                                                ["tshirt", "M", 200], ["CAP", "", 80]]))
        result = ws.run("1\n2025-01-01\n2025-03-31\nkc3\ne")
        self.assertEqual(result.status, 0)
        [name] = ws.files("Output")
        book = openpyxl.load_workbook(ws.path("Output", name))
        self.assertEqual(book.sheetnames[6:], ["Returns by Product", "Monthly Trend"])
        values = lambda sheet: [["" if v is None else v for v in row] for row in book[sheet].iter_rows(values_only=True)]
        returns, trend = recount(values("Detailed Data"))
        self.assertEqual(values("Returns by Product"), [HEADERS] + returns)
        self.assertEqual(values("Monthly Trend"), [TREND_HEADERS] + trend)

        # What the recount must have found: every kind of status, the fee apart, three months.
        self.assertEqual([row[:5] for row in returns], [
            ["CAP", "", 3, 1, 2],         # RTO_LOCKED, " return ", "rto": 3² / 3
            ["tshirt", "M", 1, 1, 0],     # "RETURN": 1² / 1, its own product beside TSHIRT
            ["TSHIRT", "L", 2, 0, 1],     # 1² / 2
            ["TSHIRT", "M", 4, 1, 0],     # 1² / 4; the affiliate fee of S5 is no line of it
        ])
        self.assertEqual([row[:2] for row in trend], [["2025-01", 2], ["2025-02", 4], ["2025-03", 5]])
        rate = book["Returns by Product"]["F2"]
        self.assertEqual((rate.number_format, book["Returns by Product"].freeze_panes), ("0.0%", "A2"))


if __name__ == "__main__":
    unittest.main()
