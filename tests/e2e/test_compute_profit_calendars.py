"""Cultures whose calendar is not the Gregorian one: the report's order dates, and the months of its
"Monthly Trend", count in the culture's calendar (th_TH: Buddhist era, fa_IR: Persian years and
months), while the date range typed and the
report's file name stay Gregorian; and a date cell of the ads sheet, whose text under fa_IR has
Persian digits, keeps its year when its date is taken from that text."""

import re
import unittest
from datetime import datetime

from harness import TranscriptTestCase
from compute_profit_fixture import ads_sheet, orders_csv, payments_sheet, price_list, read_sheet

REPORT_NAME = re.compile(r"VendaroProfitReport_2025-03-01_to_2025-03-31_\(\d{8}_\d{6}\)\.xlsx")
ADS_TOTAL = re.compile(r"^Total Ads Cost \(within date range\): (.*)$", re.MULTILINE)


class CalendarTest(TranscriptTestCase):
    def test_order_dates_of_the_report_count_in_the_cultures_calendar(self):
        for lang, order_date, months in [("th_TH.UTF-8", "2568-03-02", ["2568-03"]),
                                         ("fa_IR.UTF-8", "1403-12-12", ["1403-12", "1404-01"]),
                                         ("en_IN.UTF-8", "2025-03-02", ["2025-03"]), ("C.UTF-8", "2025-03-02", ["2025-03"])]:
            with self.subTest(lang=lang):
                ws = self.workspace()
                ws.write_text("Input/Order Files/Orders_111.csv",
                              orders_csv(["S1,2025-03-02,A,M,,1", "S2,2025-03-25,A,M,,1"]))
                ws.write_workbook("Input/Payment Files/111_pay.xlsx", {
                    "Order Payments": payments_sheet([
                        ["S1", "2025-03-02", datetime(2025, 3, 20), "A", "Delivered", 1, 500, None, None,
                         None],
                        ["S2", "2025-03-25", datetime(2025, 3, 28), "A", "Delivered", 1, 300, None, None, None]]),
                    # A date cell: its date is read from the cell's text under the culture.
                    "Ads Cost": ads_sheet([[datetime(2025, 3, 31), "C1", -150]]),
                })
                ws.write_workbook("Data/ProductPrice.xlsx", price_list([["A", "M", 100]]))
                result = ws.run("1\n2025-03-01\n2025-03-31\nkc3\ne", lang=lang)
                self.assertEqual(result.status, 0)
                names = ws.files("Output")
                self.assertEqual(len(names), 1)
                self.assertRegex(names[0], REPORT_NAME)
                detail = read_sheet(ws.path("Output", names[0]), "Detailed Data")
                self.assertEqual(detail[0][1], "OrderDate")
                self.assertEqual(detail[1][:3], ["S1", order_date, "A"])
                # The Persian year begins on 20 March: S2 (25 March) is in the next month and year.
                trend = read_sheet(ws.path("Output", names[0]), "Monthly Trend")
                self.assertEqual([row[0] for row in trend[1:]], months)
                self.assertEqual(sorted({row[1][:7] for row in detail[1:]}), months)
                # 31 March 2025 lies in the range, so its charge counts (a year 25 would not).
                ads_total = ADS_TOTAL.search(result.stdout)
                self.assertIsNotNone(ads_total, result.stdout)
                self.assertIn("150", ads_total.group(1))


if __name__ == "__main__":
    unittest.main()
