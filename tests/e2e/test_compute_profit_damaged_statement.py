"""A statement whose package cannot lead to its sheets ends the run like a file that is no
workbook: the error is shown, logged, and no report is written."""

import io
import re
import unittest
import zipfile

from harness import EXIT, MENU, VALIDATED, TranscriptTestCase, workbook_bytes
from compute_profit_fixture import ads_sheet, orders_csv, payments_sheet, price_list, reading_one_statement

RELS = "xl/_rels/workbook.xml.rels"


def with_parts(data, changes):
    """The workbook with each part named in ``changes`` replaced by the result of its function
    (None leaves the part out)."""
    source = zipfile.ZipFile(io.BytesIO(data))
    result = io.BytesIO()
    with zipfile.ZipFile(result, "w") as target:
        for info in source.infolist():
            body = source.read(info.filename)
            if info.filename in changes:
                body = changes[info.filename](body)
            if body is not None:
                target.writestr(info, body)
    return result.getvalue()


def without_relationship(rid):
    return lambda body: re.sub(rb'<Relationship [^>]*Id="' + rid.encode() + rb'"[^>]*/>', b"", body)


class DamagedStatementTest(TranscriptTestCase):
    def test_missing_or_dangling_sheet_references_end_the_run(self):
        statement = workbook_bytes({
            "Order Payments": payments_sheet([["S1", "2025-03-02", "2025-03-05", "A", "Delivered", 1, 100,
                                               None, None, None]]),
            "Ads Cost": ads_sheet([["02-03-2025", "C1", -5]])})
        cases = [
            ("no workbook relationships", {RELS: lambda body: None}, "the part " + RELS + ", which tells where its sheets are"),
            # Before, the "Ads Cost" sheet was then read as the payments sheet.
            ("dangling payments sheet", {RELS: without_relationship("rId1")},
             'the sheet "Order Payments" refers to the relationship "rId1"'),
        ]
        for name, changes, reason in cases:
            with self.subTest(name):
                ws = self.workspace()
                ws.write_text("Input/Order Files/Orders_111.csv", orders_csv(["S1,2025-03-02,A,M,,1"]))
                ws.write_bytes("Input/Payment Files/111_pay.xlsx", with_parts(statement, changes))
                ws.write_workbook("Data/ProductPrice.xlsx", price_list([["A", "M", 10]]))
                result = ws.run("1\n2025-03-01\n2025-03-31\nk3\n")
                message = 'The workbook "111_pay.xlsx" cannot be read: ' + reason
                self.assertTranscriptMatches(result, re.escape(
                    VALIDATED + MENU + "=== Compute Profit ===\n" +
                    reading_one_statement(ws) +
                    "An unexpected error occurred: " + message) + r"[^\n]*\n" + re.escape(EXIT + "k"))
                self.assertIn("InvalidDataException: " + message, ws.read_text("Auth/log.txt"))
                self.assertEqual([], ws.files("Output"))


if __name__ == "__main__":
    unittest.main()
