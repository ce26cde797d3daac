"""A whole compute-profit run on two orders exports and two overlapping payment statements:
transcript, console summary and the report workbook's summary, detail and missing-order cells."""

import os
import re
import time
import unittest
from datetime import datetime

from harness import CONTINUE, EXIT, MENU, VALIDATED, TranscriptTestCase
from compute_profit_fixture import (ads_sheet, looking_for_files, orders_csv, payments_sheet,
                                    price_list, read_sheet, summary_table, base_path)

ORDERS_A = orders_csv([
    "S1,2025-03-02 10:00:00,TSHIRT,M,,1",
    "S2,2025-03-03,TSHIRT,L,,2",             # shipped, then returned: two payments
    "S3,2025-03-04,CAP,,RTO_LOCKED,1",       # its payment is not linked
    "S4,2025-03-04,TSHIRT,M,,1",             # affiliate fee inside the sale's payment
    "S5,2025-03-05,CAP,,,1",                 # only an affiliate fee row: missing
    "S6,2025-03-06,CAP,,Cancelled,1",        # unpaid but cancelled: not missing
    "S7,2025-03-06,CAP,, Cancelled,1",       # leading space: missing
    "S8,2025-03-11 00:00:00,CAP,,,1",        # the day after the range
    "S9,2025-03-10 23:59:00,CAP,,,1",        # the last minute of the range
])
ORDERS_B = orders_csv([
    "S10,2025-03-05,CAP,,,1",
    "S11,2025-03-06,CAP,,,1",
    "S12,2025-03-07,CAP,,Damaged,1",
    "S13,2025-03-08,CAP,,,1",
    "S14,2025-03-08,CAP,,LOST,1",
    "S15,2025-03-09,CAP,,,1",
    "S16,2025-03-09,CAP,,,1",
    "S17,2025-03-10,TSHIRT,L,,2",
])

S1_PAYMENT = ["S1", "2025-03-02", datetime(2025, 3, 8, 10, 0), "TSHIRT", "Delivered", 1, 500, None, None, None]
STATEMENT_A = {
    "Order Payments": payments_sheet([
        S1_PAYMENT,
        ["S2", "2025-03-03", datetime(2025, 3, 5), "TSHIRT", "Shipped", 2, 250, None, None, None],
        ["S3", "2025-03-04", datetime(2025, 3, 7), "CAP", "RTO", 1, 0, None, None, None],
        ["S4", "2025-03-04", datetime(2025, 3, 9), "TSHIRT", "Delivered", 1, 270, None, "Affiliate Fee", -30],
        ["S5", "2025-03-05", datetime(2025, 3, 9), "CAP", "Delivered", 1, -15, None, "affiliate fee", -15],
        ["S9", "2025-03-10", datetime(2025, 3, 12), "CAP", "", 1, 100, None, " Customer Complaint ", None],
        ["S10", "2025-03-05", datetime(2025, 3, 9), "CAP", "", 1, 150, 150, None, None],
        ["S11", "2025-03-06", datetime(2025, 3, 6), "CAP", "Shipped", 1, 120, None, None, None],
        ["S11", "2025-03-06", datetime(2025, 3, 8), "CAP", "", 1, 0, None, None, None],
        ["S12", "2025-03-07", datetime(2025, 3, 9), "CAP", "", 1, 10, None, None, None],
        ["S13", "2025-03-08", datetime(2025, 3, 9), "CAP", "", 1, 5, None, None, None],
    ]),
    "Ads Cost": ads_sheet([
        ["01-03-2025", "C1", -100.5],
        ["04-03-2025", "C2", -49.5],
        ["June 2025", "C5", -7],
    ]),
}
STATEMENT_B = {
    "Order Payments": payments_sheet([
        S1_PAYMENT,  # the same payment in the overlapping statement
        ["S2", "2025-03-03", datetime(2025, 3, 9), "TSHIRT", "Return", 2, -40, None, None, None],
        ["S14", "2025-03-08", datetime(2025, 3, 9), "CAP", "Cancelled", 1, 0, None, None, None],
        ["S15", "2025-03-09", datetime(2025, 3, 10), "CAP", "Cancelled", 1, 0, None, None, None],
        ["S16", "2025-03-09", datetime(2025, 3, 10), "CAP", "RTO", 1, 0, None, None, None],
        ["S17", "2025-03-10", datetime(2025, 3, 12), "TSHIRT", "Shipped", 2, 400, None, None, None],
        ["S99", "2025-02-01", datetime(2025, 3, 2), "CAP", "Delivered", 1, 77, None, None, None],
    ]),
    "Ads Cost": ads_sheet([
        ["01-03-2025", "C1", -100.5],
        ["15-03-2025", "C3", -999],
        ["02-03-2025", "C4", None],
    ]),
}


def make_inputs(ws):
    ws.write_text("Input/Order Files/Orders_A_111.csv", ORDERS_A)
    ws.write_text("Input/Order Files/Orders_B_111.csv", ORDERS_B)
    ws.write_workbook("Input/Payment Files/111_march_a.xlsx", STATEMENT_A)
    ws.write_workbook("Input/Payment Files/111_march_b.xlsx", STATEMENT_B)
    ws.write_workbook("Data/ProductPrice.xlsx", price_list([["TSHIRT", "M", 200], ["TSHIRT", "L", 150.5],
                                                            ["CAP", "", 80]]))
    # Listed first and newer, but its name does not say "product".
    decoy = ws.write_workbook("Data/a_prices.xlsx", price_list([["TSHIRT", "M", 1]]))
    os.utime(decoy, (2_000_000_000, 2_000_000_000))


def report_name(ws):
    names = ws.files("Output")
    assert len(names) == 1 and re.fullmatch(
        r"VendaroProfitReport_2025-03-01_to_2025-03-10_\(\d{8}_\d{6}\)\.xlsx", names[0]), names
    return base_path(ws, "Output", names[0])


class ComputeProfitRunTest(TranscriptTestCase):
    def test_whole_run_under_invariant_culture(self):
        ws = self.workspace()
        make_inputs(ws)
        # An impossible date is asked again; a padded date is accepted; reversed dates are swapped.
        result = ws.run("1\n2025-02-30\n 2025-03-10 \n2025-03-01\nkc3\ne")
        report = report_name(ws)

        table = summary_table([
            ("Affiliate Fee", 2, "Rs. -45.00", "Rs. 0.00", "Rs. -45.00"),
            ("Cancelled", 2, "Rs. 0.00", "Rs. 80.00", "Rs. -80.00"),
            ("Customer Complaint", 1, "Rs. 100.00", "Rs. 80.00", "Rs. 20.00"),
            ("Damaged", 1, "Rs. 10.00", "Rs. 80.00", "Rs. -70.00"),
            ("Delivered", 2, "Rs. 800.00", "Rs. 400.00", "Rs. 400.00"),
            ("Product Claims", 1, "Rs. 150.00", "Rs. 80.00", "Rs. 70.00"),
            ("Return", 1, "Rs. 210.00", "Rs. 0.00", "Rs. 210.00"),
            ("RTO", 1, "Rs. 0.00", "Rs. 0.00", "Rs. 0.00"),
            ("RTO_LOCKED", 1, "Rs. 0.00", "Rs. 80.00", "Rs. -80.00"),
            ("Shipped", 2, "Rs. 520.00", "Rs. 381.00", "Rs. 139.00"),
            ("Unknown", 1, "Rs. 5.00", "Rs. 80.00", "Rs. -75.00"),
            ("Ads Cost", 0, "Rs. 0.00", "Rs. 0.00", "Rs. -150.00"),
        ], ("Grand Total", 15, "Rs. 1,750.00", "Rs. 1,261.00", "Rs. 339.00"))
        self.assertTranscript(result, (
            VALIDATED + MENU + "=== Compute Profit ===\n"
            "Enter Start Date (yyyy-MM-dd): Invalid date format. Please use yyyy-MM-dd.\n"
            "Enter Start Date (yyyy-MM-dd): Enter End Date (yyyy-MM-dd): "
            "End date is before start date. Swapping.\n"
            + looking_for_files(ws) +
            "Found 2 CSV files in Order Files folder\n"
            "Found 2 XLSX files in Payment Files folder\n"
            "Selected Product Price XLSX: ProductPrice.xlsx\n"
            "Reading CSV file: Orders_A_111.csv\n"
            "Read 9 rows from CSV.\n"
            "Reading CSV file: Orders_B_111.csv\n"
            "Read 8 rows from CSV.\n"
            "Reading XLSX file: 111_march_a.xlsx\n"
            "Read 11 rows from XLSX Order Payments sheet.\n"
            "Reading XLSX file: 111_march_b.xlsx\n"
            "Read 7 rows from XLSX Order Payments sheet.\n"
            "Removed 1 duplicate payment records\n"
            "Filtered CSV rows: 15 (from 17 total)\n"
            "Filtered XLSX rows: 14 (from 17 total)\n"
            "RTO_LOCKED records identified: 1\n"
            "Affiliate Fee records identified: 2\n"
            "Order IDs in CSV but not in XLSX: 2\n"
            "Total Linked Unique Orders: 12 found from both the files.\n"
            "Read 3 product rows from Product Price file.\n"
            "Processing Ads Cost data from: 111_march_a.xlsx\n"
            "Read 3 rows from Ads Cost sheet.\n"
            "Processing Ads Cost data from: 111_march_b.xlsx\n"
            "Read 3 rows from Ads Cost sheet.\n"
            "Total distinct Ads Cost records: 3\n"
            "Total Ads Cost (within date range): (¤150.00)\n"
            "\nSummary:\n" + table +
            f"\nReport exported to: {report}\n"
            "\nDone.\n"
            "k" + CONTINUE + "c" + MENU + EXIT + "e"))

        self.assertEqual(read_sheet(report, "Summary"), [
            ["Live Order Status", "Total Orders", "Total Settlement", "Total Product Cost", "Profit"],
            ["Affiliate Fee", 2, -45, 0, -45],
            ["Cancelled", 2, 0, 80, -80],
            ["Customer Complaint", 1, 100, 80, 20],
            ["Damaged", 1, 10, 80, -70],
            ["Delivered", 2, 800, 400, 400],
            ["Product Claims", 1, 150, 80, 70],
            ["Return", 1, 210, 0, 210],
            ["RTO", 1, 0, 0, 0],
            ["RTO_LOCKED", 1, 0, 80, -80],
            ["Shipped", 2, 520, 381, 139],
            ["Unknown", 1, 5, 80, -75],
            ["Ads Cost", 0, 0, 0, -150],
            ["Grand Total", 15, 1750, 1261, 339],
        ])
        # SubOrderNo, OrderDate, SKU, Size, Reason, Quantity, Status, Claims, Settlement, Cost,
        # Recovery, Profit; sorted by status rank, then order date.
        self.assertEqual(read_sheet(report, "Detailed Data")[1:], [
            ["S1", "2025-03-02", "TSHIRT", "M", "", 1, "Delivered", 0, 500, 200, 0, 300],
            ["S4", "2025-03-04", "TSHIRT", "M", "", 1, "Delivered", 0, 300, 200, 0, 100],
            ["S2", "2025-03-03", "TSHIRT", "L", "", 2, "Return", 0, 210, 0, 0, 210],
            ["S14", "2025-03-08", "CAP", "", "LOST", 1, "Cancelled", 0, 0, 80, 0, -80],
            ["S15", "2025-03-09", "CAP", "", "", 1, "Cancelled", 0, 0, 0, 0, 0],
            ["S11", "2025-03-06", "CAP", "", "", 1, "Shipped", 0, 120, 80, 0, 40],
            ["S17", "2025-03-10", "TSHIRT", "L", "", 2, "Shipped", 0, 400, 301, 0, 99],
            ["S4", "2025-03-04", "", "", "Other", 1, "Affiliate Fee", 0, -30, 0, 0, -30],
            ["S5", "2025-03-05", "", "", "Other", 1, "Affiliate Fee", 0, -15, 0, -15, -15],
            ["S10", "2025-03-05", "CAP", "", "", 1, "Product Claims", 150, 150, 80, 0, 70],
            ["S3", "2025-03-04", "CAP", "", "RTO_LOCKED", 1, "RTO_LOCKED", 0, 0, 80, 0, -80],
            ["S12", "2025-03-07", "CAP", "", "Damaged", 1, "Damaged", 0, 10, 80, 0, -70],
            ["S13", "2025-03-08", "CAP", "", "", 1, "Unknown", 0, 5, 80, 0, -75],
            ["S16", "2025-03-09", "CAP", "", "", 1, "RTO", 0, 0, 0, 0, 0],
            ["S9", "2025-03-10", "CAP", "", "", 1, "Customer Complaint", 0, 100, 80, 0, 20],
        ])
        self.assertEqual(read_sheet(report, "Missing Orders"), [
            ["Missing Order ID", "Reason For Credit Entry"], ["s5", ""], ["s7", " Cancelled"]])

    def test_report_of_a_second_already_taken_gets_a_numbered_name(self):
        ws = self.workspace()
        make_inputs(ws)
        # A report of the same dates for every second around this run, as another run finishing
        # within the same second would leave: none of them is replaced.
        now = int(time.time())
        taken = {}
        for second in range(now - 5, now + 120):
            name = f"VendaroProfitReport_2025-03-01_to_2025-03-10_({time.strftime('%Y%m%d_%H%M%S', time.gmtime(second))}).xlsx"
            taken[name] = f"the report of {second}".encode()
            ws.write_bytes("Output/" + name, taken[name])
        result = ws.run("1\n2025-03-01\n2025-03-10\nkc3\ne")
        [written] = sorted(set(ws.files("Output")) - set(taken))
        self.assertRegex(written, r"^VendaroProfitReport_2025-03-01_to_2025-03-10_\(\d{8}_\d{6}\)_2\.xlsx$")
        self.assertIn(f"\nReport exported to: {base_path(ws, 'Output', written)}\n", result.stdout)
        self.assertEqual(read_sheet(base_path(ws, "Output", written), "Summary")[-1], ["Grand Total", 15, 1750, 1261, 339])
        for name, content in taken.items():
            self.assertEqual(ws.path("Output", name).read_bytes(), content, name)


if __name__ == "__main__":
    unittest.main()
