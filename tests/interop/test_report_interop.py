"""The report workbook as real spreadsheet software sees it: openpyxl reads every cell, style,
width and both pivot table definitions; LibreOffice opens the file, rebuilds both pivot tables
from the "Detailed Data" sheet and exports every sheet to CSV, and the pivot output must agree
with counts and sums computed here from the exported detail sheet.

The reports are written by the test tool write_test_report (VENDARO_TOOLS) from a small
description: tab-separated records, "\\N" for an absent value. When VENDARO_WINE names a wine
loader, the tool is the Windows build's write_test_report.exe, run under it.
"""

import csv
import os
import re
import shutil
import subprocess
import tempfile
import unittest
import warnings
import zipfile
from pathlib import Path

import openpyxl

WINE = os.environ.get("VENDARO_WINE", "")
TOOL_PATH = Path(os.environ.get("VENDARO_TOOLS", "build/tools")) / "write_test_report"
TOOL = [WINE, f"{TOOL_PATH}.exe"] if WINE else [str(TOOL_PATH)]
ENV = dict(os.environ, LANG="C.UTF-8", LC_ALL="C.UTF-8", TZ="UTC")
SHEETS = ["Summary", "Detailed Data", "Missing Orders", "Pivot Table", "SKU Profit Analysis", "SKU Pivot Summary",
          "Returns by Product", "Monthly Trend"]
RETURNS_HEADERS = ("SKU", "Size", "Order Lines", "Returns", "RTO", "Return Rate", "RTO Rate", "Profit",
                   "Profit on Returns and RTO")
TREND_HEADERS = ("Month", "Order Lines", "Settlement", "Product Cost", "Profit before Ads")
DETAIL_HEADERS = ["SubOrderNo", "OrderDate", "SKU", "Size", "ReasonForCreditEntry", "Quantity", "LiveOrderStatus",
                  "Claims", "FinalSettlementAmount", "ProductCost", "Recovery", "Profit"]
SKU_HEADERS = ["SKU", "Size", "Total Orders", "Total Quantity", "Product Price Per Item",
               "Average Selling Price Per Item", "Total Product Cost", "Total Settlement", "Profit/Loss"]
A = None  # an absent value in the descriptions below

# Summary: groups and the caller's totals (deliberately not the sums of the groups).
GROUPS = [("Delivered", 6, "1812.60", "1450", "362.60"), ("Return", 1, "-120.1", "0", "-120.1"),
          ("Ads Cost", 0, "0", "0", "-55.5")]
TOTALS = ("1692.5", "1450", "100")

# Report rows in the caller's order: SubOrderNo, OrderDate, CSV_SKU, XLSX_SupplierSKU, CSV_Size,
# CSV_ReasonForCreditEntry, QuantityUsed, XLSX_LiveOrderStatus, XLSX_Claims, FinalSettlementAmount,
# ProductCost, XLSX_Recovery, Profit, ProductPrice.
ROWS = [
    ("S01", "2024-03-05 18:30", "KURTA-RED-01", A, "M", "DELIVERED", 1, "Delivered", A, "412.50", "250", A, "162.50", "250"),
    ("S02", "2024-03-02", "kurta-red-01", A, "M", "", 2, "delivered", "0", "800.10", "500", "0", "300.10", "250"),
    ("S03", A, "KURTA-RED-01", A, "m", "RETURN", 1, "Return", "-20.5", "-120.1", "0", "15", "-120.1", "0"),
    ("S04", "2024-03-01", A, "SUP-BLU-02", "L", "DELIVERED", 1, "DELIVERED", "0", "300", "200", "0", "100", A),
    ("S05", "2024-03-04", "", "SUP-X", "XL", "", 1, "Cancelled", "0", "0", "0", "0", "0", "0"),
    ("S06", "2024-03-03", "=SUM(1,2)", A, "Free Size", "", 3, "Lost", "0", "1000", "600", "0", "400", "200"),
    ("S07", "2024-03-01", "12345", A, A, A, 1, "Damaged", "0", "99.99", "50", "0", "49.99", "50"),
    ("S08", A, "TOP&TEE<5>", A, "S", "", 1, " Delivered", "0", "10", "5", "0", "5", "5"),
    ("S09", "2024-03-06", "KURTA-RED-01", A, "M", "", 1, "RTO_LOCKED", "0", "0", "0", "0", "0", "0"),
    ("S10", "2024-03-02", "   ", A, "M", "", 1, "Shipped", "0", "50", "0", "0", "50", A),
    ("S11", "2024-03-02", "KURTA-RED-01", A, "M", "", 0, "Affiliate Fee", "0", "-15", "0", "0", "-15", A),
    ("S12", "2024-03-07", "ZERO-SKU", A, "M", "", 1, "Exchange", "0", "0.00", "0", "0", "0.00", "0"),
    ("S13", "2024-02-28", "KURTA-RED-01", A, "M", "", 1, A, A, "100", "250", A, "-150", "250"),
    ("S14", "2024-03-05", "KURTA-RED-01", A, "M", "", 1, "Delivered", "0", "200", "250", "0", "-50", "240"),
    ("S15", "2024-03-01", "TOP&TEE<5>", A, "S", "", 1, "Others", "0", "20", "5", "0", "15", "5"),
    ("S16", "2024-03-08", "KURTA-RED-01", A, "M", "", 0, "Product Claims", "0", "30", "0", "0", "30", "0"),
    ("S17", "2024-03-02", "KURTA-RED-01", A, "M", "", 1, "DELIVERED", "0", "100", "250", "0", "-150", "250"),
    ("S18", "2024-03-09", "LOSS-SKU", A, "M", "", 1, "Delivered", "0", "0", "80", "0", "-80", "80"),
]
MISSING = [("s20_1", "RTO_COMPLETE"), ("s21_1", A), ("s22_1", "")]

# Status rank, then date with absent dates first, stable; unranked statuses (Lost, Damaged, a
# leading space, absent) form the last block ordered by date alone.
DETAIL_ORDER = ["S04", "S02", "S17", "S14", "S01", "S18", "S12", "S03", "S05", "S10", "S11", "S16", "S09", "S15",
                "S08", "S13", "S07", "S06"]

# Per exact (SKU, size): most orders first, ties in order of first appearance; ZERO-SKU (no profit,
# no settlement) left out; blank and empty export SKUs dropped.
SKU_ROWS = [
    ("KURTA-RED-01", "M", 7, 5, 250, 165.5, 1000, 827.5, -172.5),
    ("TOP&TEE<5>", "S", 2, 2, 5, 15, 10, 30, 20),
    ("kurta-red-01", "M", 1, 2, 250, 400.05, 500, 800.1, 300.1),
    ("KURTA-RED-01", "m", 1, 1, 0, -120.1, 0, -120.1, -120.1),
    ("SUP-BLU-02", "L", 1, 1, 0, 300, 200, 300, 100),
    ("=SUM(1,2)", "Free Size", 1, 3, 200, 1000 / 3, 600, 1000, 400),
    ("12345", "", 1, 1, 50, 99.99, 50, 99.99, 49.99),
    ("LOSS-SKU", "M", 1, 1, 80, 0, 80, 0, -80),
]


# Per exact (SKU, size) of every detail row but the affiliate fee (S11): by (returns + RTO)² / lines,
# then SKU and size in ordinal order (the empty SKU first, lower case after upper case).
RETURNS_ROWS = [
    ("KURTA-RED-01", "m", 1, 1, 0, 1.0, 0.0, -120.1, -120.1),
    ("KURTA-RED-01", "M", 6, 0, 1, 0.0, 1 / 6, -157.5, 0),  # RTO_LOCKED; an absent status is no return
    ("", "XL", 1, 0, 0, 0.0, 0.0, 0, 0),
    ("   ", "M", 1, 0, 0, 0.0, 0.0, 50, 0),
    ("12345", "", 1, 0, 0, 0.0, 0.0, 49.99, 0),
    ("=SUM(1,2)", "Free Size", 1, 0, 0, 0.0, 0.0, 400, 0),
    ("LOSS-SKU", "M", 1, 0, 0, 0.0, 0.0, -80, 0),
    ("SUP-BLU-02", "L", 1, 0, 0, 0.0, 0.0, 100, 0),
    ("TOP&TEE<5>", "S", 2, 0, 0, 0.0, 0.0, 20, 0),
    ("ZERO-SKU", "M", 1, 0, 0, 0.0, 0.0, 0, 0),
    ("kurta-red-01", "M", 1, 0, 0, 0.0, 0.0, 300.1, 0),
]
# The months of the order dates (S03 and S08 have none); the affiliate fee counts in its month.
TREND_ROWS = [("2024-02", 1, 100, 250, -150), ("2024-03", 15, 2997.59, 2185, 812.59)]


def field(value):
    if value is None:
        return "\\N"
    return str(value).replace("\\", "\\\\").replace("\t", "\\t").replace("\n", "\\n").replace("\r", "\\r")


def description(groups=(), totals=("0", "0", "0"), rows=(), missing=()):
    lines = [["group", *g] for g in groups] + [["totals", *totals]]
    lines += [["row", *r] for r in rows] + [["missing", *m] for m in missing]
    return "".join("\t".join(field(v) for v in line) + "\n" for line in lines)


def write_report(folder, text, name="report.xlsx"):
    folder = Path(folder)
    (folder / "report.tsv").write_text(text, encoding="utf-8")
    target = folder / name
    result = subprocess.run(TOOL + [str(folder / "report.tsv"), str(target)], env=ENV,
                            capture_output=True, text=True, timeout=300)
    return result, target


def load(path):
    # Any warning openpyxl raises while reading (unknown or damaged parts) fails the test.
    with warnings.catch_warnings():
        warnings.simplefilter("error")
        return openpyxl.load_workbook(path)


def export_csv(path):
    """Every sheet of the workbook as LibreOffice shows it: {sheet name: list of rows}."""
    out = Path(tempfile.mkdtemp(prefix="lo-out-"))
    profile = Path(tempfile.mkdtemp(prefix="lo-"))
    try:
        subprocess.run(["soffice", "--headless", f"-env:UserInstallation=file://{profile}", "--convert-to",
                        "csv:Text - txt - csv (StarCalc):44,34,UTF8,1,,0,false,true,false,false,false,-1",
                        "--outdir", str(out), str(path)],
                       env=ENV, capture_output=True, timeout=300, check=True)
        sheets = {}
        for file in out.glob("*.csv"):
            sheet = file.stem[len(path.stem) + 1:]
            with open(file, newline="", encoding="utf-8") as f:
                sheets[sheet] = list(csv.reader(f))
        return sheets
    finally:
        shutil.rmtree(out, ignore_errors=True)
        shutil.rmtree(profile, ignore_errors=True)


def convert(path, target):
    """The workbook converted by LibreOffice to `target` ("ods", "pdf"): the new file's path, in a
    folder that the caller removes."""
    out = Path(tempfile.mkdtemp(prefix="lo-convert-"))
    profile = Path(tempfile.mkdtemp(prefix="lo-"))
    try:
        subprocess.run(["soffice", "--headless", f"-env:UserInstallation=file://{profile}", "--convert-to", target,
                        "--outdir", str(out), str(path)], env=ENV, capture_output=True, timeout=300, check=True)
    finally:
        shutil.rmtree(profile, ignore_errors=True)
    return out / f"{path.stem}.{target}"


def ods_charts(path):
    """The charts of a LibreOffice ODS file: [(title, category ranges, value ranges)]."""
    charts = []
    with zipfile.ZipFile(path) as ods:
        for name in sorted(n for n in ods.namelist() if re.fullmatch(r"Object \d+/content\.xml", n)):
            chart = ods.read(name).decode("utf-8")
            title = re.search(r"<chart:title[^>]*><text:p>([^<]*)</text:p>", chart)
            charts.append((title.group(1) if title else None,
                           re.findall(r'<chart:categories table:cell-range-address="([^"]*)"', chart),
                           re.findall(r'chart:values-cell-range-address="([^"]*)"', chart)))
    return charts


def number(text):
    return float(text) if text != "" else 0.0


def pivot_body(rows, first_header):
    """The outer rows of a pivot table in LibreOffice's CSV, read from the header row that starts
    with `first_header`: {case-folded label: (count and three sums, whether it shows inner rows,
    the label as shown)}, and the "Total Result" line."""
    start = next(i for i, r in enumerate(rows) if r and r[0] == first_header)
    body, total, label = {}, None, None
    for r in rows[start + 1:]:
        if r[0] == "Total Result":
            total = [number(v) for v in r[-4:]]
            break
        if r[0]:
            label = r[0].casefold()
            body[label] = ([number(v) for v in r[-4:]], False, r[0])
        else:
            body[label] = (body[label][0], True, body[label][2])
    return body, total


def expected_pivot(detail_csv, key_column):
    """Counts and sums per item of one detail column, items compared case-blind as pivot tables do,
    an empty text shown as "(empty)": {case-folded label: (values, number of spellings)}."""
    header, data = detail_csv[0], detail_csv[1:]
    key = header.index(key_column)
    columns = [header.index(c) for c in ("FinalSettlementAmount", "ProductCost", "Profit")]
    groups, spellings = {}, {}
    for r in data:
        label = (r[key] or "(empty)").casefold()
        spellings.setdefault(label, set()).add(r[key])
        sums = groups.setdefault(label, [0.0, 0.0, 0.0, 0.0])
        sums[0] += 1
        for i, c in enumerate(columns):
            sums[i + 1] += float(r[c])
    return {label: (sums, len(spellings[label])) for label, sums in groups.items()}


class ReportTestCase(unittest.TestCase):
    def setUp(self):
        self.folder = Path(tempfile.mkdtemp(prefix="report-"))
        self.addCleanup(shutil.rmtree, self.folder, ignore_errors=True)

    def assertRowsAlmostEqual(self, actual, expected):
        self.assertEqual(len(actual), len(expected), actual)
        for a_row, e_row in zip(actual, expected):
            self.assertEqual(len(a_row), len(e_row), a_row)
            for a, e in zip(a_row, e_row):
                if isinstance(e, float) and isinstance(a, (int, float)):
                    self.assertAlmostEqual(a, e, places=9, msg=f"{a_row} vs {e_row}")
                else:
                    self.assertEqual(a, e, f"{a_row} vs {e_row}")

    def assertAutoFitted(self, sheet, column, texts, bold=False):
        """An auto-fitted width: about one default-font character per character of the widest text."""
        widest = max(len(t) for t in texts)
        width = sheet.column_dimensions[column].width
        self.assertGreaterEqual(width, widest * (0.8 if not bold else 0.9), f"{sheet.title} {column}")
        self.assertLessEqual(width, widest * 1.5 + 3, f"{sheet.title} {column}")

    def assertPivotOutputMatchesDetail(self, book, exported, sheet_name, key_column):
        """LibreOffice's output of the pivot table on `sheet_name`, whose outer row field is
        `key_column`: one row per item (texts compared case-blind), collapsed, with the count and
        the three sums of the detail rows, and the detail sheet's totals."""
        body, total = pivot_body(exported[sheet_name], key_column)
        expected = expected_pivot(exported["Detailed Data"], key_column)
        self.assertEqual(sorted(body), sorted(expected))
        # The cache lists each item once, under one spelling, as Excel requires.
        pivot = book[sheet_name]._pivots[0]
        field = next(f for f in pivot.cache.cacheFields if f.name == key_column)
        written = [item.v for item in field.sharedItems._fields if hasattr(item, "v")]
        self.assertEqual(len({w.casefold() for w in written}), len(written), written)
        for label, (values, _) in expected.items():
            shown, expanded, shown_label = body[label]
            if expanded:
                # LibreOffice names an item spelled several ways by one of its spellings, chosen
                # by its own unstable sort, and restores the collapsed state only under the exact
                # spelling the file gives: with another spelling the item shows its inner rows
                # and the Count subtotal in every column. Nothing else may expand an item.
                self.assertNotIn(shown_label, written, f"{sheet_name}: {shown_label} is not collapsed")
                self.assertEqual(shown, [values[0]] * 4, f"{sheet_name} {label}")
                continue
            for a, e in zip(shown, values):
                self.assertAlmostEqual(a, e, places=6, msg=f"{sheet_name} {label}")
        sums = [sum(v[i] for v, _ in expected.values()) for i in range(4)]
        for a, e in zip(total, sums):
            self.assertAlmostEqual(a, e, places=6)

    def assertHeaderRow(self, sheet, headers):
        for column, header in enumerate(headers, start=1):
            cell = sheet.cell(1, column)
            self.assertEqual(cell.value, header)
            self.assertTrue(cell.font.b, cell.coordinate)
            self.assertEqual((cell.fill.fill_type, cell.fill.fgColor.rgb), ("solid", "FFD3D3D3"), cell.coordinate)
        # The header style covers exactly the header cells.
        after = sheet.cell(1, len(headers) + 1)
        self.assertFalse(after.font.b or after.fill.fill_type, after.coordinate)
        for row in sheet.iter_rows(min_row=2):
            for cell in row:
                self.assertFalse(cell.font.b or cell.fill.fill_type, cell.coordinate)


class FullReportTest(ReportTestCase):
    @classmethod
    def setUpClass(cls):
        cls.class_folder = Path(tempfile.mkdtemp(prefix="report-full-"))
        result, cls.path = write_report(cls.class_folder, description(GROUPS, TOTALS, ROWS, MISSING))
        assert result.returncode == 0, result.stderr
        cls.book = load(cls.path)
        cls.csv = export_csv(cls.path)

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.class_folder, ignore_errors=True)

    def test_sheets_in_tab_order(self):
        self.assertEqual(self.book.sheetnames, SHEETS)
        self.assertEqual(sorted(self.csv), sorted(SHEETS))

    def test_summary_cells_grid_bold_rows_and_fill(self):
        sheet = self.book["Summary"]
        self.assertRowsAlmostEqual(list(sheet.iter_rows(values_only=True)), [
            ("Live Order Status", "Total Orders", "Total Settlement", "Total Product Cost", "Profit"),
            ("Delivered", 6, 1812.6, 1450, 362.6),
            ("Return", 1, -120.1, 0, -120.1),
            ("Ads Cost", 0, 0, 0, -55.5),
            ("Grand Total", 7, 1692.5, 1450, 100),  # the caller's totals, not the column sums
        ])
        for row in sheet.iter_rows(min_row=1, max_row=5, max_col=5):
            for cell in row:
                sides = (cell.border.left, cell.border.right, cell.border.top, cell.border.bottom)
                self.assertEqual([s.style for s in sides], ["thin"] * 4, cell.coordinate)
                self.assertEqual(bool(cell.font.b), cell.row in (1, 5), cell.coordinate)
                self.assertEqual(cell.fill.fill_type == "solid", cell.row == 1, cell.coordinate)
        self.assertEqual(sheet.cell(1, 1).fill.fgColor.rgb, "FFD3D3D3")
        # Header and total rows are bold as whole rows, beyond column E too.
        self.assertTrue(sheet.row_dimensions[1].font.b)
        self.assertTrue(sheet.row_dimensions[5].font.b)
        self.assertFalse(sheet.row_dimensions[3].font and sheet.row_dimensions[3].font.b)
        self.assertFalse(sheet.cell(2, 6).border.left.style)
        self.assertAutoFitted(sheet, "A", ["Live Order Status"], bold=True)
        self.assertAutoFitted(sheet, "D", ["Total Product Cost"], bold=True)

    def test_detailed_data_sorted_with_fallbacks_zeros_and_text_cells(self):
        sheet = self.book["Detailed Data"]
        by_id = {r[0]: r for r in ROWS}
        expected = [tuple(DETAIL_HEADERS)]
        for sub_order in DETAIL_ORDER:
            (_, date, sku, supplier, size, reason, quantity, status, claims, settlement, cost, recovery,
             profit, _) = by_id[sub_order]
            expected.append((sub_order, date[:10] if date else "", sku if sku is not None else supplier or "",
                             size or "", reason or "", quantity, status or "", float(claims or 0),
                             float(settlement), float(cost), float(recovery or 0), float(profit)))
        actual = [tuple("" if v is None else v for v in row) for row in sheet.iter_rows(values_only=True)]
        self.assertRowsAlmostEqual(actual, expected)
        # Texts that look like numbers or formulas stay text cells; amounts are number cells.
        for row in sheet.iter_rows(min_row=2):
            self.assertEqual({row[i].data_type for i in (0, 1, 2, 3, 4, 6) if row[i].value is not None}, {"s"})
            self.assertEqual({row[i].data_type for i in (5, 7, 8, 9, 10, 11)}, {"n"})
        self.assertHeaderRow(sheet, DETAIL_HEADERS)
        self.assertEqual(sheet.column_dimensions["C"].width, 43)
        self.assertEqual(sheet.column_dimensions["E"].width, 0)
        self.assertTrue(sheet.column_dimensions["E"].hidden)
        self.assertAutoFitted(sheet, "I", ["FinalSettlementAmount"], bold=True)
        self.assertAutoFitted(sheet, "A", ["SubOrderNo"], bold=True)

    def test_detailed_data_as_libreoffice_shows_it(self):
        detail = self.csv["Detailed Data"]
        self.assertEqual(detail[0], DETAIL_HEADERS)
        self.assertEqual([r[0] for r in detail[1:]], DETAIL_ORDER)
        row_s06 = next(r for r in detail if r[0] == "S06")
        self.assertEqual(row_s06[2], "=SUM(1,2)")  # never evaluated as a formula
        self.assertEqual(next(r for r in detail if r[0] == "S07")[2], "12345")
        self.assertEqual(next(r for r in detail if r[0] == "S01")[1], "2024-03-05")

    def test_missing_orders(self):
        sheet = self.book["Missing Orders"]
        actual = [tuple("" if v is None else v for v in row) for row in sheet.iter_rows(values_only=True)]
        self.assertEqual(actual, [("Missing Order ID", "Reason For Credit Entry"), ("s20_1", "RTO_COMPLETE"),
                                  ("s21_1", ""), ("s22_1", "")])
        self.assertHeaderRow(sheet, ["Missing Order ID", "Reason For Credit Entry"])
        self.assertAutoFitted(sheet, "B", ["Reason For Credit Entry"], bold=True)

    def test_sku_profit_analysis(self):
        sheet = self.book["SKU Profit Analysis"]
        actual = [tuple("" if v is None else v for v in row) for row in sheet.iter_rows(values_only=True)]
        self.assertRowsAlmostEqual(actual, [tuple(SKU_HEADERS)] + [
            tuple(float(v) if isinstance(v, (int, float)) and i >= 4 else v for i, v in enumerate(r))
            for r in SKU_ROWS])
        self.assertEqual(sheet["A7"].data_type, "s")
        self.assertEqual(sheet["F7"].value, 1000 / 3)  # exact quotient, then the nearest double
        self.assertHeaderRow(sheet, SKU_HEADERS)
        self.assertEqual(sheet.column_dimensions["A"].width, 43)
        self.assertAutoFitted(sheet, "F", ["Average Selling Price Per Item"], bold=True)
        self.assertEqual([r[0] for r in self.csv["SKU Profit Analysis"][1:]], [r[0] for r in SKU_ROWS])

    def check_pivot(self, sheet_name, title, name, widths, page_fields, row_fields, collapsed, formats):
        sheet = self.book[sheet_name]
        self.assertEqual(sheet["A1"].value, title)
        self.assertFalse(sheet["A1"].font.b)
        self.assertEqual(sheet.max_row, 1)
        self.assertEqual([sheet.column_dimensions[c].width for c in "ABCDE"], widths)
        self.assertEqual(len(sheet._pivots), 1)
        pivot = sheet._pivots[0]
        self.assertEqual(pivot.name, name)
        fields = [f.name for f in pivot.cache.cacheFields]
        self.assertEqual(fields, DETAIL_HEADERS)
        source = pivot.cache.cacheSource.worksheetSource
        self.assertEqual((source.sheet, source.ref), ("Detailed Data", f"A1:L{len(ROWS) + 1}"))
        self.assertTrue(pivot.cache.refreshOnLoad)
        self.assertEqual([fields[f.fld] for f in pivot.pageFields], page_fields)
        self.assertEqual([fields[f.x] for f in pivot.rowFields], row_fields)
        self.assertEqual([f.x for f in pivot.colFields], [-2])  # data fields side by side
        for index, pf in enumerate(pivot.pivotFields):
            on_rows = fields[index] in row_fields
            self.assertEqual(pf.axis, "axisRow" if on_rows else "axisPage" if fields[index] in page_fields else None)
            if on_rows:
                self.assertEqual((pf.sortType, pf.defaultSubtotal, pf.countASubtotal), ("ascending", False, True))
                data_items = [i for i in pf.items if i.t == "data"]
                self.assertEqual([i.t for i in pf.items if i.t != "data"], ["countA"])
                self.assertTrue(data_items, fields[index])
                self.assertEqual({i.sd for i in data_items}, {fields[index] not in collapsed}, fields[index])
        self.assertEqual([(fields[d.fld], d.subtotal, d.numFmtId, d.name.strip()) for d in pivot.dataFields], [
            ("SubOrderNo", "count", formats[0], "SubOrderNo"),
            ("FinalSettlementAmount", "sum", formats[1], "FinalSettlementAmount"),
            ("ProductCost", "sum", formats[1], "ProductCost"),
            ("Profit", "sum", formats[1], "Profit")])
        self.assertEqual([bool(pf.dataField) for pf in pivot.pivotFields],
                         [f in ("SubOrderNo", "FinalSettlementAmount", "ProductCost", "Profit") for f in fields])
        self.assertEqual(pivot.pivotTableStyleInfo.name, "PivotStyleLight16")
        self.assertTrue(pivot.useAutoFormatting and pivot.rowGrandTotals and pivot.colGrandTotals)
        return pivot

    def test_order_pivot_definition(self):
        pivot = self.check_pivot("Pivot Table",
                                 "Pivot Table: Count of SubOrderNo by LiveOrderStatus and ReasonForCreditEntry",
                                 "PivotTable1", [31, 31, 12, 22, 9], ["SKU", "Size"],
                                 ["LiveOrderStatus", "SubOrderNo", "ReasonForCreditEntry"],
                                 {"LiveOrderStatus", "ReasonForCreditEntry"}, (None, None))
        self.assertTrue(all(f.item is None for f in pivot.pageFields))  # no filter item selected
        self.assertEqual(pivot.cacheId, self.book["SKU Pivot Summary"]._pivots[0].cacheId)  # one shared cache

    def test_sku_pivot_definition(self):
        pivot = self.check_pivot("SKU Pivot Summary", "SKU Pivot Summary", "PivotTable2", [60, 12, 12, 22, 9], [],
                                 ["SKU", "Size", "SubOrderNo", "ReasonForCreditEntry", "LiveOrderStatus"],
                                 {"SKU", "Size", "SubOrderNo", "ReasonForCreditEntry"}, (3, 4))
        self.assertFalse(pivot.pageFields)
        # Built-in number formats 3 and 4 are "#,##0" and "#,##0.00".
        self.assertEqual((openpyxl.styles.numbers.BUILTIN_FORMATS[3], openpyxl.styles.numbers.BUILTIN_FORMATS[4]),
                         ("#,##0", "#,##0.00"))

    def test_order_pivot_output_in_libreoffice(self):
        rows = self.csv["Pivot Table"]
        self.assertEqual(rows[0][0], "Pivot Table: Count of SubOrderNo by LiveOrderStatus and ReasonForCreditEntry")
        # The table is anchored at A3: the two report filters first, showing every item.
        self.assertEqual([r[:2] for r in rows[2:4]], [["SKU", "- all -"], ["Size", "- all -"]])
        self.assertPivotOutputMatchesDetail(self.book, self.csv, "Pivot Table", "LiveOrderStatus")

    def test_table_sheets_keep_their_header_in_view_with_a_filter(self):
        for name, last_cell in (("Detailed Data", f"L{len(ROWS) + 1}"), ("Missing Orders", f"B{len(MISSING) + 1}"),
                                ("SKU Profit Analysis", f"I{len(SKU_ROWS) + 1}"),
                                ("Returns by Product", f"I{len(RETURNS_ROWS) + 1}")):
            sheet = self.book[name]
            self.assertEqual((sheet.freeze_panes, sheet.auto_filter.ref), ("A2", f"A1:{last_cell}"), name)
        for name in ("Summary", "Pivot Table", "SKU Pivot Summary", "Monthly Trend"):
            self.assertEqual((self.book[name].freeze_panes, self.book[name].auto_filter.ref), (None, None), name)
        # The name Excel gives each filtered range, local to its sheet (index in tab order).
        with zipfile.ZipFile(self.path) as package:
            workbook = package.read("xl/workbook.xml").decode()
        self.assertEqual(re.findall(r'<definedName name="_xlnm._FilterDatabase" localSheetId="(\d)" hidden="1">([^<]*)<',
                                    workbook),
                         [("1", f"'Detailed Data'!$A$1:$L${len(ROWS) + 1}"), ("2", f"'Missing Orders'!$A$1:$B${len(MISSING) + 1}"),
                          ("4", f"'SKU Profit Analysis'!$A$1:$I${len(SKU_ROWS) + 1}"),
                          ("6", f"'Returns by Product'!$A$1:$I${len(RETURNS_ROWS) + 1}")])

    def test_profit_chart_beside_the_summary_table(self):
        sheet = self.book["Summary"]
        self.assertEqual(len(sheet._charts), 1)
        chart = sheet._charts[0]
        self.assertEqual((chart.tagname, chart.barDir, chart.grouping), ("barChart", "bar", "clustered"))
        self.assertEqual(chart.title.tx.rich.p[0].r[0].t, "Profit by status")
        series = chart.series[0]
        # The group rows, "Ads Cost" included, without the grand total line (row 5).
        self.assertEqual((series.tx.strRef.f, series.cat.strRef.f, series.val.numRef.f),
                         ("Summary!$E$1", "Summary!$A$2:$A$4", "Summary!$E$2:$E$4"))
        self.assertEqual([p.v for p in series.cat.strRef.strCache.pt], ["Delivered", "Return", "Ads Cost"])
        self.assertEqual([float(p.v) for p in series.val.numRef.numCache.pt], [362.6, -120.1, -55.5])
        # Right of the table: every cell with content lies left of the chart (0-based anchor).
        last_used_column = max(cell.column for cell in sheet._cells.values() if cell.value is not None)
        self.assertEqual(last_used_column, 5)
        self.assertGreater(chart.anchor._from.col + 1, last_used_column + 1)
        self.assertGreater(chart.anchor.to.col, chart.anchor._from.col)
        ods = convert(self.path, "ods")
        self.addCleanup(shutil.rmtree, ods.parent, ignore_errors=True)
        self.assertEqual(ods_charts(ods)[0], ("Profit by status", ["Summary.A2:Summary.A4"], ["Summary.E2:Summary.E4"]))
        pdf = convert(self.path, "pdf")
        self.addCleanup(shutil.rmtree, pdf.parent, ignore_errors=True)
        self.assertEqual(pdf.read_bytes()[:5], b"%PDF-")

    def assertTableLooksLikeTheOthers(self, sheet, columns, rows):
        """Header bold on the header fill, the whole table in a thin grid, nothing beyond it."""
        for row in sheet.iter_rows(min_row=1, max_row=rows + 1, max_col=columns):
            for cell in row:
                sides = (cell.border.left, cell.border.right, cell.border.top, cell.border.bottom)
                self.assertEqual([s.style for s in sides], ["thin"] * 4, cell.coordinate)
                self.assertEqual(bool(cell.font.b), cell.row == 1, cell.coordinate)
                self.assertEqual(cell.fill.fill_type == "solid", cell.row == 1, cell.coordinate)
        self.assertEqual(sheet.cell(1, 1).fill.fgColor.rgb, "FFD3D3D3")
        self.assertFalse(sheet.cell(rows + 2, 1).border.top.style and sheet.cell(2, columns + 1).border.left.style)

    def test_returns_by_product(self):
        sheet = self.book["Returns by Product"]
        values = [tuple("" if v is None else v for v in row) for row in sheet.iter_rows(values_only=True)]
        self.assertRowsAlmostEqual(values, [RETURNS_HEADERS] + RETURNS_ROWS)
        self.assertTableLooksLikeTheOthers(sheet, 9, len(RETURNS_ROWS))
        self.assertEqual({sheet.cell(r, c).number_format for r in range(2, len(RETURNS_ROWS) + 2) for c in (6, 7)},
                         {"0.0%"})
        self.assertEqual(sheet["H2"].number_format, "General")
        self.assertAutoFitted(sheet, "I", ["Profit on Returns and RTO"], bold=True)
        [chart] = sheet._charts
        self.assertEqual((chart.tagname, chart.barDir, chart.grouping), ("barChart", "bar", "clustered"))
        self.assertEqual(chart.title.tx.rich.p[0].r[0].t, "Returns and RTO, top 10")
        # The first ten rows, categories SKU and Size, one series per count.
        self.assertEqual([(s.tx.strRef.f, s.cat.multiLvlStrRef.f, s.val.numRef.f) for s in chart.series], [
            ("'Returns by Product'!$D$1", "'Returns by Product'!$A$2:$B$11", "'Returns by Product'!$D$2:$D$11"),
            ("'Returns by Product'!$E$1", "'Returns by Product'!$A$2:$B$11", "'Returns by Product'!$E$2:$E$11")])
        self.assertEqual([[float(p.v) for p in s.val.numRef.numCache.pt] for s in chart.series],
                         [[r[3] for r in RETURNS_ROWS[:10]], [r[4] for r in RETURNS_ROWS[:10]]])
        self.assertEqual(chart.anchor._from.col, 10, "right of the table, one column between")

    def test_monthly_trend(self):
        sheet = self.book["Monthly Trend"]
        self.assertRowsAlmostEqual(list(sheet.iter_rows(values_only=True)), [TREND_HEADERS] + TREND_ROWS)
        self.assertTableLooksLikeTheOthers(sheet, 5, len(TREND_ROWS))
        [chart] = sheet._charts
        self.assertEqual((chart.tagname, chart.barDir, chart.grouping), ("barChart", "col", "clustered"))
        self.assertEqual(chart.title.tx.rich.p[0].r[0].t, "Profit by month")
        [series] = chart.series
        self.assertEqual((series.tx.strRef.f, series.cat.strRef.f, series.val.numRef.f),
                         ("'Monthly Trend'!$E$1", "'Monthly Trend'!$A$2:$A$3", "'Monthly Trend'!$E$2:$E$3"))
        # The loss of February in the Summary chart's loss colour.
        self.assertEqual([(p.idx, p.spPr.solidFill.srgbClr) for p in series.dPt], [(0, "C00000")])

    def test_new_charts_in_libreoffice(self):
        ods = convert(self.path, "ods")
        self.addCleanup(shutil.rmtree, ods.parent, ignore_errors=True)
        returns, trend = "&apos;Returns by Product&apos;", "&apos;Monthly Trend&apos;"
        self.assertEqual(ods_charts(ods)[1:], [
            ("Returns and RTO, top 10", [f"{returns}.A2:{returns}.B11"], [f"{returns}.D2:{returns}.D11",
                                                                          f"{returns}.E2:{returns}.E11"]),
            ("Profit by month", [f"{trend}.A2:{trend}.A3"], [f"{trend}.E2:{trend}.E3"])])
        for name, headers, rows in (("Returns by Product", RETURNS_HEADERS, RETURNS_ROWS),
                                    ("Monthly Trend", TREND_HEADERS, TREND_ROWS)):
            self.assertEqual(self.csv[name][0], list(headers))
            self.assertEqual(len(self.csv[name]), len(rows) + 1)

    def test_sku_pivot_output_in_libreoffice(self):
        rows = self.csv["SKU Pivot Summary"]
        self.assertEqual(rows[0][0], "SKU Pivot Summary")
        self.assertPivotOutputMatchesDetail(self.book, self.csv, "SKU Pivot Summary", "SKU")


class MixedSpellingsTest(ReportTestCase):
    """Marketplace files spell a status or SKU in several ways: letter case and stray spaces.
    Pivot items are compared case-blind, spaces count."""

    def test_pivot_output_per_item_whatever_the_spelling(self):
        statuses = ["Delivered", "Return", "Return", "return", "RTO ", "rto", "RTO", "DELIVERED", "Shipped",
                    "delivered", "Return", "return"]
        skus = ["KRT-128-BLK", " KRT-128-BLK", "krt-128-blk", "ABC-1", "abc-1 "]
        # More than 16 rows: LibreOffice sorts short lists stably, longer ones not.
        rows = [(f"S{i:02}", f"2024-03-{1 + i % 28:02}", skus[i % len(skus)], A, "M", "", 1,
                 statuses[i % len(statuses)], "0", f"{100 + 7 * i}.25", f"{40 + i}", "0", f"{60 + 6 * i}.25", "40")
                for i in range(40)]
        result, path = write_report(self.folder, description(rows=rows))
        self.assertEqual(result.returncode, 0, result.stderr)
        book, exported = load(path), export_csv(path)
        self.assertPivotOutputMatchesDetail(book, exported, "Pivot Table", "LiveOrderStatus")
        self.assertPivotOutputMatchesDetail(book, exported, "SKU Pivot Summary", "SKU")
        self.assertEqual(sorted(pivot_body(exported["Pivot Table"], "LiveOrderStatus")[0]),
                         ["delivered", "return", "rto", "rto ", "shipped"])


class EmptyReportTest(ReportTestCase):
    def test_empty_report_opens_with_both_pivot_tables(self):
        result, path = write_report(self.folder, description())
        self.assertEqual(result.returncode, 0, result.stderr)
        book = load(path)
        self.assertEqual(book.sheetnames, SHEETS)
        summary = [tuple(r) for r in book["Summary"].iter_rows(values_only=True)]
        self.assertEqual(summary, [("Live Order Status", "Total Orders", "Total Settlement", "Total Product Cost",
                                    "Profit"), ("Grand Total", 0, 0, 0, 0)])
        self.assertEqual(book["Summary"]["E2"].border.bottom.style, "thin")
        self.assertTrue(book["Summary"].row_dimensions[2].font.b)
        self.assertEqual([r for r in book["Detailed Data"].iter_rows(values_only=True)], [tuple(DETAIL_HEADERS)])
        self.assertEqual(book["Missing Orders"].max_row, 1)
        # No group row, no chart; the header rows alone are frozen and filtered.
        self.assertEqual(book["Summary"]._charts, [])
        self.assertEqual([(book[n].freeze_panes, book[n].auto_filter.ref) for n in SHEETS[1:3]],
                         [("A2", "A1:L1"), ("A2", "A1:B1")])
        self.assertEqual([r for r in book["SKU Profit Analysis"].iter_rows(values_only=True)], [tuple(SKU_HEADERS)])
        for sheet, name, row_fields in (("Pivot Table", "PivotTable1", 3), ("SKU Pivot Summary", "PivotTable2", 5)):
            pivot = book[sheet]._pivots[0]
            self.assertEqual((pivot.name, len(pivot.rowFields), len(pivot.dataFields)), (name, row_fields, 4))
            self.assertEqual(pivot.cache.cacheSource.worksheetSource.ref, "A1:L1")
        exported = export_csv(path)
        self.assertEqual(sorted(exported), sorted(SHEETS))
        self.assertEqual(exported["Detailed Data"], [DETAIL_HEADERS])
        # The two newest sheets: headers only, and charts with their titles and axes but no series.
        for name, headers, title in (("Returns by Product", RETURNS_HEADERS, "Returns and RTO, top 10"),
                                     ("Monthly Trend", TREND_HEADERS, "Profit by month")):
            self.assertEqual([r for r in book[name].iter_rows(values_only=True)], [headers])
            self.assertEqual(exported[name], [list(headers)])
            [chart] = book[name]._charts
            self.assertEqual((chart.title.tx.rich.p[0].r[0].t, chart.series), (title, []))
        ods = convert(path, "ods")
        self.addCleanup(shutil.rmtree, ods.parent, ignore_errors=True)
        self.assertEqual(ods_charts(ods), [("Returns and RTO, top 10", [], []), ("Profit by month", [], [])])


    def test_report_with_only_ads_cost_gets_a_chart_of_that_row(self):
        result, path = write_report(self.folder, description([("Ads Cost", 0, "0", "0", "-12.5")], ("0", "0", "-12.5")))
        self.assertEqual(result.returncode, 0, result.stderr)
        series = load(path)["Summary"]._charts[0].series[0]
        self.assertEqual((series.cat.strRef.f, series.val.numRef.f), ("Summary!$A$2", "Summary!$E$2"))
        ods = convert(path, "ods")
        self.addCleanup(shutil.rmtree, ods.parent, ignore_errors=True)
        self.assertEqual(ods_charts(ods)[0], ("Profit by status", ["Summary.A2:Summary.A2"], ["Summary.E2:Summary.E2"]))


class FailureTest(ReportTestCase):
    def assertFailsLeavingTarget(self, result, target, message):
        self.assertEqual(result.returncode, 1)
        self.assertIn(message, result.stderr)
        self.assertEqual(target.read_text(), "previous report")
        self.assertEqual(sorted(p.name for p in self.folder.iterdir()), ["report.tsv", "report.xlsx"])

    def test_text_beyond_the_cell_limit_fails_and_keeps_the_existing_file(self):
        row = list(ROWS[0])
        for text, fits in (("x" * 32767, True), ("é" * 32767, True), ("x" * 32768, False), ("😀" * 16384, False)):
            with self.subTest(length=len(text), fits=fits):
                (self.folder / "report.xlsx").write_text("previous report")
                row[5] = text
                result, target = write_report(self.folder, description(rows=[row]))
                if fits:
                    self.assertEqual(result.returncode, 0, result.stderr)
                    # A report never replaces a file: it goes beside the one there.
                    written = self.folder / "report_2.xlsx"
                    self.assertEqual(load(written)["Detailed Data"]["E2"].value, text)
                    self.assertEqual(target.read_text(), "previous report")
                    written.unlink()
                else:
                    self.assertFailsLeavingTarget(result, target, "ArgumentException")

    def test_more_rows_than_a_sheet_holds_fail_before_writing(self):
        target = self.folder / "report.xlsx"
        target.write_text("previous report")
        (self.folder / "report.tsv").write_text("")
        result = subprocess.run(TOOL + ["--generate", "1048576", str(target)], env=ENV,
                                capture_output=True, text=True, timeout=300)
        self.assertFailsLeavingTarget(result, target, "1048575")

    def test_missing_folder_is_created(self):
        result, target = write_report(self.folder, description(rows=ROWS[:1]), name="Output/new/report.xlsx")
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertEqual(load(target)["Detailed Data"]["A2"].value, "S01")


if __name__ == "__main__":
    unittest.main()
