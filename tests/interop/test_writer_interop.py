"""Workbooks written by the project's xlsx writer, opened by real spreadsheet software: openpyxl
(cells, fonts, fills, borders, widths; no warnings allowed) and LibreOffice headless (CSV export
of every sheet, including the output of the pivot tables it builds on load)."""

import csv
import glob
import os
import shutil
import subprocess
import tempfile
import unittest
import warnings

import openpyxl

TOOLS = os.environ.get("VENDARO_TOOLS", "")
WRITER = os.path.join(TOOLS, "write_sample_workbook")
CSV_FILTER = "csv:Text - txt - csv (StarCalc):44,34,UTF8,1,,0,false,true,false,false,false,-1"
ENV = dict(os.environ, LANG="C.UTF-8", LC_ALL="C.UTF-8")


def write_sample(kind, path, *args):
    subprocess.run([WRITER, kind, path, *map(str, args)], check=True, env=ENV, timeout=300)


def load(path):
    with warnings.catch_warnings():
        warnings.simplefilter("error")
        return openpyxl.load_workbook(path)


def libreoffice_sheets(path, scratch):
    """Every sheet of `path` as LibreOffice exports it: {sheet name: rows}."""
    out = os.path.join(scratch, "csv")
    os.makedirs(out, exist_ok=True)
    profile = tempfile.mkdtemp(prefix="lo-writer-interop-")
    try:
        subprocess.run(["soffice", "--headless", "-env:UserInstallation=file://" + profile,
                        "--convert-to", CSV_FILTER, "--outdir", out, path],
                       check=True, env=ENV, timeout=600, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    finally:
        shutil.rmtree(profile, ignore_errors=True)
    stem = os.path.splitext(os.path.basename(path))[0]
    sheets = {}
    for name in glob.glob(os.path.join(out, stem + "-*.csv")):
        with open(name, encoding="utf-8", newline="") as handle:
            sheets[os.path.basename(name)[len(stem) + 1:-4]] = list(csv.reader(handle))
    return sheets


@unittest.skipUnless(os.path.exists(WRITER), "write_sample_workbook not built (VENDARO_TOOLS)")
class WriterInteropTest(unittest.TestCase):
    def setUp(self):
        self.scratch = tempfile.mkdtemp(prefix="writer-interop-")
        self.addCleanup(shutil.rmtree, self.scratch, True)

    def path(self, name):
        return os.path.join(self.scratch, name)

    def test_openpyxl_sees_values_formats_and_widths(self):
        write_sample("cells", self.path("cells.xlsx"))
        book = load(self.path("cells.xlsx"))
        self.assertEqual(book.sheetnames, ["Cells & <More>", "Second"])
        sheet = book["Cells & <More>"]
        self.assertEqual([c.value for c in sheet[1]], ["Text", "Number", "Wide", "Narrow", "Hidden"])
        self.assertEqual(sheet["A2"].value, "0123")
        self.assertEqual(sheet["C2"].value, "=SUM(B2:B3)")
        self.assertEqual(sheet["C2"].data_type, "s")
        self.assertEqual(sheet["B2"].value, 0.1)
        self.assertEqual(sheet["B3"].value, -1234567.25)
        self.assertEqual(sheet["B4"].value, 0)
        self.assertEqual(sheet["C3"].value, "  padded  ")
        self.assertEqual(sheet["D3"].value, "Crème brûlée ₹ 😀")
        for ref in ("A1", "E1"):
            cell = sheet[ref]
            self.assertTrue(cell.font.b, ref)
            self.assertEqual((cell.fill.fill_type, cell.fill.fgColor.rgb), ("solid", "FFD3D3D3"), ref)
        # The thin grid covers A1:E4, empty cells included; nothing outside it.
        for row in range(1, 5):
            for col in "ABCDE":
                border = sheet[f"{col}{row}"].border
                self.assertEqual({border.left.style, border.right.style, border.top.style, border.bottom.style},
                                 {"thin"}, f"{col}{row}")
        self.assertIsNone(sheet["A6"].border.left.style)
        self.assertFalse(sheet["A2"].font.b)
        self.assertTrue(sheet["A4"].font.b and sheet["E4"].font.b)
        self.assertTrue(sheet.row_dimensions[4].font.b)
        widths = sheet.column_dimensions
        self.assertEqual(widths["C"].width, 43)
        self.assertTrue(widths["E"].hidden)
        self.assertEqual(widths["E"].width, 0)
        # Auto-fit: the column of "_x0041_ and a..." is wider than the one of numbers.
        self.assertGreater(widths["A"].width, widths["B"].width)
        self.assertGreater(widths["B"].width, 9)

    def test_price_list_keeps_texts_as_texts(self):
        write_sample("pricelist", self.path("ProductPrice.xlsx"))
        book = load(self.path("ProductPrice.xlsx"))
        self.assertEqual(book.sheetnames, ["Sheet1"])
        rows = list(book["Sheet1"].iter_rows(values_only=True))
        self.assertEqual(rows, [("SKU", "Age/Size", "Product Price"),
                                ("12345", "40", 250.75),
                                ("", "M", 0),
                                ("KURTA-01", "", 0.1),
                                ("=A1", "007", -3)])
        sheets = libreoffice_sheets(self.path("ProductPrice.xlsx"), self.scratch)
        self.assertEqual(sheets["Sheet1"][1:3], [["12345", "40", "250.75"], ["", "M", "0"]])

    def test_libreoffice_reads_escapes_and_builds_both_pivot_tables(self):
        write_sample("cells", self.path("cells.xlsx"))
        write_sample("pivot", self.path("pivot.xlsx"), 40)
        cells = libreoffice_sheets(self.path("cells.xlsx"), self.scratch)["Cells & <More>"]
        self.assertEqual(cells[1], ["0123", "0.1", "=SUM(B2:B3)", "", "hidden"])
        self.assertTrue(cells[2][0].startswith("_x0041_ and a"), cells[2][0])

        sheets = libreoffice_sheets(self.path("pivot.xlsx"), self.scratch)
        self.assertEqual(set(sheets), {"Summary", "Detailed Data", "Pivot Table", "SKU Pivot Summary"})
        detail = sheets["Detailed Data"]
        header, rows = detail[0], detail[1:]
        self.assertEqual(len(rows), 40)
        col = {name: i for i, name in enumerate(header)}

        def expected_by(field):
            # Items are case-blind: "Delivered" and "delivered" are one row.
            totals = {}
            for row in rows:
                key = row[col[field]].lower()
                count, settlement, cost, profit = totals.get(key, (0, 0.0, 0.0, 0.0))
                totals[key] = (count + 1, settlement + float(row[col["FinalSettlementAmount"]]),
                               cost + float(row[col["ProductCost"]]), profit + float(row[col["Profit"]]))
            return totals

        def pivot_body(sheet, label):
            start = next(i for i, row in enumerate(sheet) if row and row[0] == label)
            body = {}
            for row in sheet[start + 1:]:
                if row[0] == "Total Result":
                    return body, tuple(float(v) for v in row[1:5])
                body[row[0].lower()] = (int(row[1]),) + tuple(float(v) for v in row[2:5])
            self.fail("no grand total row in " + repr(sheet))

        first = sheets["Pivot Table"]
        self.assertEqual(first[0][0], "Pivot Table: Count of SubOrderNo by LiveOrderStatus and ReasonForCreditEntry")
        self.assertEqual([first[2][:2], first[3][:2]], [["SKU", "- all -"], ["Size", "- all -"]])
        body, total = pivot_body(first, "LiveOrderStatus")
        self.assertEqual(body.keys(), expected_by("LiveOrderStatus").keys())
        for key, values in expected_by("LiveOrderStatus").items():
            self.assertEqual(body[key][0], values[0], key)
            for got, want in zip(body[key][1:], values[1:]):
                self.assertAlmostEqual(got, want, places=6, msg=key)
        self.assertEqual(total[0], 40)
        self.assertAlmostEqual(total[3], sum(float(r[col["Profit"]]) for r in rows), places=6)

        second = sheets["SKU Pivot Summary"]
        self.assertEqual(second[0][0], "SKU Pivot Summary")
        body, total = pivot_body(second, "SKU")
        for key, values in expected_by("SKU").items():
            self.assertEqual(body[key][0], values[0], key)
            self.assertAlmostEqual(body[key][1], values[1], places=6, msg=key)
        self.assertEqual(total[0], 40)

    def test_header_only_pivot_source_opens(self):
        write_sample("pivot", self.path("empty.xlsx"), 0)
        book = load(self.path("empty.xlsx"))
        self.assertEqual(book["Detailed Data"].max_row, 1)
        self.assertEqual(len(book["Pivot Table"]._pivots), 1)
        self.assertEqual(len(book["SKU Pivot Summary"]._pivots), 1)
        sheets = libreoffice_sheets(self.path("empty.xlsx"), self.scratch)
        self.assertEqual(sheets["Detailed Data"][0][0], "SubOrderNo")
        self.assertEqual(sheets["SKU Pivot Summary"][0][0], "SKU Pivot Summary")


if __name__ == "__main__":
    unittest.main()
