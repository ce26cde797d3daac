"""Runs that go on with less: a statement whose ads cost sheet cannot be read, and a date range
without any orders."""

import io
import re
import unittest
import zipfile

from harness import CONTINUE, EXIT, MENU, VALIDATED, TranscriptTestCase, workbook_bytes
from compute_profit_fixture import (ads_sheet, base_path, looking_for_files, orders_csv, payments_sheet,
                                    price_list, summary_table)

PAYMENT = ["S1", "2025-03-02", "2025-03-05", "A", "Delivered", 1, 100, None, None, None]


def with_broken_part(data, part):
    """The workbook with the given part cut in half (no longer well-formed XML)."""
    source = zipfile.ZipFile(io.BytesIO(data))
    result = io.BytesIO()
    with zipfile.ZipFile(result, "w") as target:
        for info in source.infolist():
            body = source.read(info.filename)
            target.writestr(info, body[: len(body) // 2] if info.filename == part else body)
    return result.getvalue()


def tail(ws, reads, ads_lines, groups, total):
    """The transcript from the folder block to the end of the run."""
    return (looking_for_files(ws) +
            "Found 1 CSV files in Order Files folder\n"
            "Found 2 XLSX files in Payment Files folder\n"
            "Selected Product Price XLSX: ProductPrice.xlsx\n" + reads + ads_lines +
            "\nSummary:\n" + summary_table(groups, total))


class DegradedInputTest(TranscriptTestCase):
    def make_inputs(self, ws):
        ws.write_text("Input/Order Files/Orders_111.csv", orders_csv(["S1,2025-03-02,A,M,,1"]))
        broken = with_broken_part(workbook_bytes({"Order Payments": payments_sheet([PAYMENT]),
                                                  "Ads Cost": ads_sheet([["02-03-2025", "C1", -5]])}),
                                  "xl/worksheets/sheet2.xml")
        ws.write_bytes("Input/Payment Files/111_a.xlsx", broken)
        ws.write_workbook("Input/Payment Files/111_b.xlsx", {"Order Payments": payments_sheet([]),
                                                             "Ads Cost": ads_sheet([["03-03-2025", "C2", -7]])})
        ws.write_workbook("Data/ProductPrice.xlsx", price_list([["A", "M", 10]]))

    def report_lines(self, ws):
        [name] = ws.files("Output")
        return (f"\nReport exported to: {base_path(ws, 'Output', name)}\n\nDone.\n"
                "k" + CONTINUE + "c" + MENU + EXIT + "e")

    def test_unreadable_ads_sheet_warns_and_keeps_the_other_statements(self):
        ws = self.workspace()
        self.make_inputs(ws)
        result = ws.run("1\n2025-03-01\n2025-03-31\nkc3\ne")
        reads = ("Reading CSV file: Orders_111.csv\nRead 1 rows from CSV.\n"
                 "Reading XLSX file: 111_a.xlsx\nRead 1 rows from XLSX Order Payments sheet.\n"
                 "Reading XLSX file: 111_b.xlsx\nRead 0 rows from XLSX Order Payments sheet.\n"
                 "Removed 0 duplicate payment records\n"
                 "Filtered CSV rows: 1 (from 1 total)\nFiltered XLSX rows: 1 (from 1 total)\n"
                 "RTO_LOCKED records identified: 0\nAffiliate Fee records identified: 0\n"
                 "Order IDs in CSV but not in XLSX: 0\n"
                 "Total Linked Unique Orders: 1 found from both the files.\n"
                 "Read 1 product rows from Product Price file.\n")
        before, after = tail(ws, reads, "Processing Ads Cost data from: 111_a.xlsx\n"
                             "Warning: Could not process Ads Cost sheet in 111_a.xlsx: \0\n"
                             "Processing Ads Cost data from: 111_b.xlsx\n"
                             "Read 1 rows from Ads Cost sheet.\n"
                             "Total distinct Ads Cost records: 1\n"
                             "Total Ads Cost (within date range): (¤7.00)\n",
                             [("Delivered", 1, "Rs. 100.00", "Rs. 10.00", "Rs. 90.00"),
                              ("Ads Cost", 0, "Rs. 0.00", "Rs. 0.00", "Rs. -7.00")],
                             ("Grand Total", 1, "Rs. 100.00", "Rs. 10.00", "Rs. 83.00")).split("\0")
        head = VALIDATED + MENU + "=== Compute Profit ===\n" \
            "Enter Start Date (yyyy-MM-dd): Enter End Date (yyyy-MM-dd): "
        # The reader's own message names the damaged part; its wording is the reader's.
        self.assertTranscriptMatches(result, re.escape(head + before) + r"[^\n]*sheet2\.xml[^\n]*" +
                                     re.escape(after + self.report_lines(ws)))

    def test_range_without_orders_reports_only_the_ads_cost(self):
        ws = self.workspace()
        self.make_inputs(ws)
        ws.write_workbook("Input/Payment Files/111_a.xlsx", {"Order Payments": payments_sheet([PAYMENT])})
        result = ws.run("1\n2025-04-01\n2025-04-30\nkc3\ne")
        reads = ("Reading CSV file: Orders_111.csv\nRead 1 rows from CSV.\n"
                 "Reading XLSX file: 111_a.xlsx\nRead 1 rows from XLSX Order Payments sheet.\n"
                 "Reading XLSX file: 111_b.xlsx\nRead 0 rows from XLSX Order Payments sheet.\n"
                 "Removed 0 duplicate payment records\n"
                 "Filtered CSV rows: 0 (from 1 total)\nFiltered XLSX rows: 0 (from 1 total)\n"
                 "RTO_LOCKED records identified: 0\nAffiliate Fee records identified: 0\n"
                 "Order IDs in CSV but not in XLSX: 0\n"
                 "Total Linked Unique Orders: 0 found from both the files.\n"
                 "Read 1 product rows from Product Price file.\n")
        self.assertTranscript(result, VALIDATED + MENU + "=== Compute Profit ===\n"
                              "Enter Start Date (yyyy-MM-dd): Enter End Date (yyyy-MM-dd): " +
                              tail(ws, reads, "Processing Ads Cost data from: 111_a.xlsx\n"
                                   "Processing Ads Cost data from: 111_b.xlsx\n"
                                   "Read 1 rows from Ads Cost sheet.\n"
                                   "Total distinct Ads Cost records: 0\n"
                                   "Total Ads Cost (within date range): ¤0.00\n",
                                   [("Ads Cost", 0, "Rs. 0.00", "Rs. 0.00", "Rs. 0.00")],
                                   ("Grand Total", 0, "Rs. 0.00", "Rs. 0.00", "Rs. 0.00")) +
                              self.report_lines(ws))


if __name__ == "__main__":
    unittest.main()
