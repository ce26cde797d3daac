"""The main menu driven through a piped console: options, invalid inputs, pauses, end of input."""

import re
import unittest

from compute_profit_fixture import orders_csv, price_list, reading_one_statement
from harness import CONTINUE, EXIT, INVALID, MENU, VALIDATED, TranscriptTestCase


class MenuTest(TranscriptTestCase):
    def ready(self):
        """A base directory that passes the start-up check."""
        ws = self.workspace()
        ws.write_text("Input/Order Files/Orders_111.csv", "Sub Order No,SKU\n")
        ws.write_workbook("Input/Payment Files/111_payments.xlsx", {"Order Payments": [["Sub Order No"]]})
        return ws

    def test_exit_waits_for_one_key_and_logs_nothing(self):
        ws = self.ready()
        for script, echo in [("3\nq", "q"), ("3\r\n\u20ac", "\u20ac"), ("3\n\r", "\n")]:
            with self.subTest(script=script):
                self.assertTranscript(ws.run(script), VALIDATED + MENU + EXIT + echo)
        self.assertFalse(ws.path("Auth").exists())

    def test_only_the_exact_line_selects_an_option(self):
        ws = self.ready()
        for line in [" 1", "1 ", "01", "", "4", "exit", "\u0663"]:
            with self.subTest(line=line):
                # Two keys (after the message, after the pause) before the menu returns.
                result = ws.run(line + "\nab3\nq")
                self.assertTranscript(result, VALIDATED + MENU + INVALID + "a" + CONTINUE + "b" + MENU + EXIT + "q")

    def test_end_of_input_at_the_menu_is_an_invalid_option_then_ends(self):
        ws = self.ready()
        for script in ["", "3", "x\n"]:
            with self.subTest(script=script):
                # "3" without a line break is still the line "3": exit, and the key wait ends the run.
                expected = VALIDATED + MENU + (EXIT if script == "3" else INVALID)
                self.assertTranscript(ws.run(script), expected)

    def test_end_of_input_at_the_continue_pause_ends_the_program(self):
        ws = self.ready()
        self.assertTranscript(ws.run("2x\nk"), VALIDATED + MENU + INVALID + "k" + CONTINUE)

    def test_error_escaping_an_operation_is_logged_shown_and_ends_the_program(self):
        ws = self.workspace()
        ws.write_text("Input/Order Files/Orders_111.csv", orders_csv(["S1,2025-03-02,A,M,,1"]))
        # The start-up check looks at names only; the run finds that the statement is no workbook.
        ws.write_text("Input/Payment Files/111_pay.xlsx", "not a workbook")
        ws.write_workbook("Data/ProductPrice.xlsx", price_list([["A", "M", 10]]))
        message = 'The file "111_pay.xlsx" is not a ZIP archive.'
        result = ws.run("1\n2025-03-01\n2025-03-31\nk3\n")
        self.assertTranscript(result, VALIDATED + MENU + "=== Compute Profit ===\n" +
                              reading_one_statement(ws) +
                              f"An unexpected error occurred: {message}\n" + EXIT + "k")
        self.assertRegex(ws.read_text("Auth/log.txt"),
                         r"^\[\d{4}-\d\d-\d\d \d\d:\d\d:\d\d\] \[Main\] InvalidDataException: "
                         + re.escape(message) + r"\n\n\n$")

if __name__ == "__main__":
    unittest.main()
