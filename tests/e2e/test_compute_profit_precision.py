"""Amounts are added exactly: 0.70 + 0.305 is 1.005, which shows as 1.01 (half away from zero),
while the same sum in binary floating point is 1.00499999... and would show as 1.00."""

import unittest
from datetime import datetime

from harness import TranscriptTestCase
from compute_profit_fixture import ads_sheet, orders_csv, payments_sheet, price_list, summary_table


class ExactSumsTest(TranscriptTestCase):
    def test_console_table_shows_the_exact_decimal_sum(self):
        self.assertEqual(round(0.70 + 0.305, 2), 1.0)  # the binary sum rounds the other way
        ws = self.workspace()
        ws.write_text("Input/Order Files/Orders_111.csv", orders_csv(["S1,2025-03-02,A,M,,1"]))
        # Text cells carry the amounts exactly as a statement would print them.
        ws.write_workbook("Input/Payment Files/111_pay.xlsx", {
            "Order Payments": payments_sheet([
                ["S1", "2025-03-02", datetime(2025, 3, 10), "A", "Delivered", 1, "0.70", None, None, None],
                ["S1", "2025-03-02", datetime(2025, 3, 20), "A", "Delivered", 1, "0.305", None, None, None]]),
            "Ads Cost": ads_sheet([["2025-03-31", "C1", 0]]),
        })
        ws.write_workbook("Data/ProductPrice.xlsx", price_list([["A", "M", 0]]))
        result = ws.run("1\n2025-03-01\n2025-03-31\nkc3\ne", lang="en_US.UTF-8")
        self.assertEqual(result.status, 0)
        zero = "Rs. 0.00"
        table = summary_table([("Delivered", 1, "Rs. 1.01", zero, "Rs. 1.01"),
                               ("Ads Cost", 0, zero, zero, zero)],
                              ("Grand Total", 1, "Rs. 1.01", zero, "Rs. 1.01"))
        self.assertIn("\nSummary:\n" + table, result.stdout)


if __name__ == "__main__":
    unittest.main()
