"""The early stops of a compute-profit run: missing inputs, and prices missing from the list."""

import os
import subprocess
import unittest

from harness import CONTINUE, EXIT, MENU, VALIDATED, Result, TranscriptTestCase
from compute_profit_fixture import looking_for_files, orders_csv, payments_sheet, price_list

DATES = "2025-03-01\n2025-03-31\n"
HEAD = MENU + "=== Compute Profit ===\nEnter Start Date (yyyy-MM-dd): Enter End Date (yyyy-MM-dd): "


def make_inputs(ws, orders, payments):
    ws.write_text("Input/Order Files/Orders_111.csv", orders_csv(orders))
    ws.write_workbook("Input/Payment Files/111_pay.xlsx", {"Order Payments": payments_sheet(payments)})


def run_after_start(ws, change, script):
    """Runs the program, lets `change` alter the folders once the menu is shown (after the
    start-up check has passed), then feeds `script`."""
    process = subprocess.Popen(ws.command(), stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                               stderr=subprocess.PIPE, env=ws.environment(), cwd=ws.elsewhere)
    try:
        shown = b""
        while not shown.endswith(b"Select an option: "):
            byte = process.stdout.read(1)
            if not byte:
                break
            shown += byte
        change()
        rest, errors = process.communicate(script.encode(), timeout=60)
    finally:
        ws.end(process)
    return Result(ws.normalised((shown + rest).decode()), ws.normalised(errors.decode()), process.returncode)


class EarlyStopTest(TranscriptTestCase):
    def test_no_price_list_in_data(self):
        ws = self.workspace()
        make_inputs(ws, ["S1,2025-03-02,A,M,,1"], [])
        ws.write_text("Data/notes.txt", "not a workbook")
        result = ws.run("1\n" + DATES + "kc3\ne")
        self.assertTranscript(result, VALIDATED + HEAD + looking_for_files(ws) +
                              "Found 1 CSV files in Order Files folder\n"
                              "Found 1 XLSX files in Payment Files folder\n"
                              "No Product Price .xlsx found in Data folder.\n"
                              "k" + CONTINUE + "c" + MENU + EXIT + "e")
        # The run creates the folders it needs and writes nothing.
        self.assertEqual(ws.files("Output"), [])

    def test_end_of_input_at_a_date_question_ends_the_program(self):
        ws = self.workspace()
        make_inputs(ws, ["S1,2025-03-02,A,M,,1"], [])
        result = ws.run("1\nnot a date\n2025-03-01\n")
        self.assertTranscript(result, VALIDATED + MENU + "=== Compute Profit ===\n"
                              "Enter Start Date (yyyy-MM-dd): Invalid date format. Please use yyyy-MM-dd.\n"
                              "Enter Start Date (yyyy-MM-dd): Enter End Date (yyyy-MM-dd): ")
        self.assertFalse(ws.path("Output").exists())

    def test_input_files_gone_after_start(self):
        for folder, pattern, message in [
                ("Input/Order Files", ".csv",
                 "No CSV files found in Order Files folder. Place the Orders CSV files there and retry.\n"),
                ("Input/Payment Files", ".xlsx",
                 "No XLSX files found in Payment Files folder. Place the payments XLSX files there and retry.\n")]:
            with self.subTest(folder=folder):
                ws = self.workspace()
                make_inputs(ws, ["S1,2025-03-02,A,M,,1"], [])
                ws.write_workbook("Data/ProductPrice.xlsx", price_list([]))

                def remove_inputs():
                    for name in ws.files(folder):
                        if name.lower().endswith(pattern):
                            os.remove(ws.path(folder, name))
                    # Files of another kind, and those in sub-folders, do not count.
                    ws.write_text(f"{folder}/readme.txt", "x")
                    ws.write_text(f"{folder}/old/Orders_111{pattern}", "x")

                result = run_after_start(ws, remove_inputs, "1\n" + DATES + "kc3\ne")
                self.assertTranscript(result, VALIDATED + HEAD + looking_for_files(ws) + message +
                                      "k" + CONTINUE + "c" + MENU + EXIT + "e")

    def test_eleven_missing_prices_stop_the_run(self):
        ws = self.workspace()
        orders = ["S0,2025-03-02,SIZELESS,XL,,1"]  # only a size-less price: the exact key is missing
        orders += [f"S{i},2025-03-02,SKU{i},M,,1" for i in range(1, 11)]
        orders += ["S20,2025-03-02,SKU1,M,,1",        # the same combination again
                   "S21,2025-03-02, priced ,m,,1",    # its normalised key is in the list
                   "S23,2025-03-02,,M,,1",            # empty SKU: not tested, not even by supplier SKU
                   "S24,2025-03-02,NOPAY,M,,1",       # no payment: not joined, not tested
                   "S25,2025-03-02,RTOSKU,M,RTO_LOCKED,1"]
        payments = [[f"S{i}", "2025-03-02", "2025-03-05", "X", "Delivered", 1, 10, None, None, None]
                    for i in list(range(0, 11)) + [20, 21, 23, 25]]
        make_inputs(ws, orders, payments)
        older = ws.write_workbook("Data/a.xlsx", price_list([["SKU1", "M", 1]]))
        newer = ws.write_workbook("Data/b.xlsx", price_list([["PRICED", "M", 5], ["SIZELESS", "", 7]]))
        os.utime(older, (1_600_000_000, 1_600_000_000))
        os.utime(newer, (1_700_000_000, 1_700_000_000))
        result = ws.run("1\n" + DATES + "kc3\ne")
        missing = "  - SIZELESS|XL\n" + "".join(f"  - SKU{i}|M\n" for i in range(1, 10))
        self.assertTranscript(result, VALIDATED + HEAD + looking_for_files(ws) +
                              "Found 1 CSV files in Order Files folder\n"
                              "Found 1 XLSX files in Payment Files folder\n"
                              "Selected Product Price XLSX: b.xlsx\n"
                              "Reading CSV file: Orders_111.csv\n"
                              "Read 16 rows from CSV.\n"
                              "Reading XLSX file: 111_pay.xlsx\n"
                              "Read 15 rows from XLSX Order Payments sheet.\n"
                              "Removed 0 duplicate payment records\n"
                              "Filtered CSV rows: 15 (from 16 total)\n"
                              "Filtered XLSX rows: 14 (from 15 total)\n"
                              "RTO_LOCKED records identified: 1\n"
                              "Affiliate Fee records identified: 0\n"
                              "Order IDs in CSV but not in XLSX: 1\n"
                              "Total Linked Unique Orders: 14 found from both the files.\n"
                              "Read 2 product rows from Product Price file.\n"
                              "\nPlease update the product price list as 11 SKU/size combinations are not in the"
                              " price list:\n" + missing +
                              "  ... and 1 more\n"
                              "\nPress any key to return to the main menu.\n"
                              "k" + CONTINUE + "c" + MENU + EXIT + "e")
        self.assertEqual(ws.files("Output"), [])


if __name__ == "__main__":
    unittest.main()
