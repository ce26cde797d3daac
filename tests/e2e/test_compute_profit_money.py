"""Money on the console follows the user's culture: digit grouping (3;2 under en_IN), the
currency of the ads total, and display rounding half away from zero; amounts read from number
cells keep their value under a culture whose decimal separator is a comma."""

import unittest
from datetime import datetime

from harness import CONTINUE, EXIT, MENU, VALIDATED, TranscriptTestCase
from compute_profit_fixture import (ads_sheet, base_path, orders_csv, payments_sheet, price_list,
                                    reading_one_statement, summary_table)


class MoneyDisplayTest(TranscriptTestCase):
    def test_summary_money_per_culture(self):
        for lang, ads, zero, money in [
                ("en_IN.UTF-8", "-₹150.00", "Rs. 0.00",
                 ["Rs. 12,34,567.50", "Rs. 2.35", "Rs. 12,34,565.16", "Rs. -150.00", "Rs. 12,34,415.16"]),
                ("en_US.UTF-8", "-$150.00", "Rs. 0.00",
                 ["Rs. 1,234,567.50", "Rs. 2.35", "Rs. 1,234,565.16", "Rs. -150.00", "Rs. 1,234,415.16"]),
                # A decimal comma: the number cells' values must come through unchanged.
                ("de_DE.UTF-8", "-150,00\u00a0€", "Rs. 0,00",
                 ["Rs. 1.234.567,50", "Rs. 2,35", "Rs. 1.234.565,16", "Rs. -150,00", "Rs. 1.234.415,16"])]:
            with self.subTest(lang=lang):
                ws = self.workspace()
                ws.write_text("Input/Order Files/Orders_111.csv", orders_csv(["S1,2025-03-02,A,M,,1"]))
                ws.write_workbook("Input/Payment Files/111_pay.xlsx", {
                    "Order Payments": payments_sheet([
                        ["S1", "2025-03-02", datetime(2025, 3, 20, 18, 30), "A", "Delivered", 1, 1234567.5,
                         None, None, None]]),
                    "Ads Cost": ads_sheet([["2025-03-31", "C1", -150]]),
                })
                ws.write_workbook("Data/ProductPrice.xlsx", price_list([["A", "M", 2.345]]))
                result = ws.run("1\n2025-03-01\n2025-03-31\nkc3\ne", lang=lang)
                names = ws.files("Output")
                self.assertEqual(len(names), 1)
                settlement, cost, profit, ads_money, total_profit = money
                table = summary_table([("Delivered", 1, settlement, cost, profit),
                                       ("Ads Cost", 0, zero, zero, ads_money)],
                                      ("Grand Total", 1, settlement, cost, total_profit))
                self.assertTranscript(result, (
                    VALIDATED + MENU + "=== Compute Profit ===\n" +
                    reading_one_statement(ws) +
                    "Read 1 rows from XLSX Order Payments sheet.\n"
                    "Removed 0 duplicate payment records\n"
                    "Filtered CSV rows: 1 (from 1 total)\n"
                    "Filtered XLSX rows: 1 (from 1 total)\n"
                    "RTO_LOCKED records identified: 0\n"
                    "Affiliate Fee records identified: 0\n"
                    "Order IDs in CSV but not in XLSX: 0\n"
                    "Total Linked Unique Orders: 1 found from both the files.\n"
                    "Read 1 product rows from Product Price file.\n"
                    "Processing Ads Cost data from: 111_pay.xlsx\n"
                    "Read 1 rows from Ads Cost sheet.\n"
                    "Total distinct Ads Cost records: 1\n"
                    f"Total Ads Cost (within date range): {ads}\n"
                    "\nSummary:\n" + table +
                    f"\nReport exported to: {base_path(ws, 'Output', names[0])}\n"
                    "\nDone.\n"
                    "k" + CONTINUE + "c" + MENU + EXIT + "e"))


if __name__ == "__main__":
    unittest.main()
