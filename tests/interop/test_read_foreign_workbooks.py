"""Workbooks written by other software are read by our workbook reader with the right cell texts.

Two sources:
- the corpus in tests/fixtures/xlsx-corpus: real workbooks from Excel, LibreOffice, Google Sheets,
  Numbers and several libraries, each with FILE.expected.json (used range, every used cell and its
  text under the invariant culture, or the error the reader must raise);
- workbooks written here at test time by openpyxl, XlsxWriter and LibreOffice headless.

The reader is driven through tools/dump_workbook (VENDARO_TOOLS names the folder), which prints what
it sees as JSON.
"""

import datetime
import json
import os
import shutil
import subprocess
import tempfile
import unittest
from pathlib import Path

import openpyxl

HERE = Path(__file__).resolve().parent
CORPUS = HERE.parent / "fixtures" / "xlsx-corpus"
TOOLS = Path(os.environ.get("VENDARO_TOOLS", HERE.parent.parent / "build" / "tools"))


def dump(path, lang="C"):
    env = dict(os.environ, LANG=lang, LC_ALL=lang)
    result = subprocess.run([str(TOOLS / "dump_workbook"), str(path)], capture_output=True, env=env,
                            timeout=120, check=True)
    return json.loads(result.stdout.decode("utf-8"))


def cell_texts(sheet):
    return {cell["ref"]: cell["text"] for cell in sheet["cells"]}


class CorpusTest(unittest.TestCase):
    def test_every_corpus_workbook_reads_as_expected(self):
        files = sorted(CORPUS.glob("*.xlsx"))
        self.assertGreaterEqual(len(files), 40)
        for path in files:
            with self.subTest(workbook=path.name):
                expected = json.loads((CORPUS / (path.name + ".expected.json")).read_text("utf-8"))
                seen = dump(path)
                if expected["expect_error"]:
                    self.assertIn("error", seen)
                    self.assertIn(path.name, seen["error"])
                    continue
                self.assertNotIn("error", seen, seen.get("error"))
                self.assertEqual(expected["date1904"], seen["date1904"])
                self.assertEqual([s["name"] for s in expected["sheets"]], [s["name"] for s in seen["sheets"]])
                for want, got in zip(expected["sheets"], seen["sheets"]):
                    self.assertEqual(want["state"], got["state"], want["name"])
                    self.assertEqual(want["used_range"], got["used_range"], want["name"])
                    if want["used_range"]:
                        self.assertEqual(want["used_row_count"], got["used_row_count"], want["name"])
                    self.assertEqual([c["ref"] for c in want["cells"]], [c["ref"] for c in got["cells"]])
                    for want_cell, got_cell in zip(want["cells"], got["cells"]):
                        self.assertEqual(want_cell["text_invariant"], got_cell["text"],
                                         f"{want['name']}!{want_cell['ref']} ({want_cell['kind']})")
                        if want_cell["text_invariant"] is None:
                            self.assertIn(want_cell["ref"], got_cell["error"])

    def test_damaged_entry_names_the_file_and_the_entry(self):
        seen = dump(CORPUS / "calamine-issue252.xlsx")
        self.assertEqual("InvalidDataException", seen["type"])
        self.assertIn("xl/_rels/workbook.xml.rels", seen["error"])
        self.assertIn("calamine-issue252.xlsx", seen["error"])
        self.assertIn("damaged", seen["error"])

    def test_cell_texts_follow_the_culture(self):
        seen = dump(CORPUS / "calamine-date.xlsx", lang="de_DE.UTF-8")
        texts = cell_texts(seen["sheets"][0])
        self.assertEqual("01.01.2021 00:00:00", texts["A1"])
        self.assertEqual("255:10:10", texts["A3"])
        seen = dump(CORPUS / "xlsx2csv-percentage.xlsx", lang="de_DE.UTF-8")
        self.assertIn("0,00005", cell_texts(seen["sheets"][0]).values())


class OpenpyxlWorkbookTest(unittest.TestCase):
    def setUp(self):
        self.folder = Path(tempfile.mkdtemp(prefix="vendaro-read-"))
        self.addCleanup(shutil.rmtree, self.folder, ignore_errors=True)

    def test_values_of_every_kind(self):
        wb = openpyxl.Workbook()
        ws = wb.active
        ws.title = "Order Payments"
        ws["A1"] = "Sub Order No"
        ws["B1"] = 1234.5
        ws["B1"].number_format = '"₹"#,##0.00'
        ws["C1"] = -0.1
        ws["D1"] = True
        ws["E1"] = datetime.datetime(2024, 6, 1, 18, 30, 5)
        ws["F1"] = datetime.date(2024, 6, 2)
        ws["G1"] = datetime.timedelta(hours=30, minutes=5, seconds=1)
        ws["H1"] = "=B1*2"
        ws["A3"] = "  padded  "
        ws["B3"] = "line\nbreak"
        ws["C3"] = 1e16
        ws["D3"] = "Ünïcödé ₹"
        ws["ZZ5"] = 7
        path = self.folder / "kinds.xlsx"
        wb.save(path)

        seen = dump(path)
        sheet = seen["sheets"][0]
        self.assertEqual("Order Payments", sheet["name"])
        self.assertEqual("A1:ZZ5", sheet["used_range"])
        self.assertEqual(3, sheet["used_row_count"])
        texts = cell_texts(sheet)
        self.assertEqual({
            "A1": "Sub Order No", "B1": "1234.5", "C1": "-0.1", "D1": "TRUE",
            "E1": "06/01/2024 18:30:05", "F1": "06/02/2024 00:00:00", "G1": "30:05:01",
            "A3": "  padded  ", "B3": "line\nbreak", "C3": "1E+16", "D3": "Ünïcödé ₹",
            "ZZ5": "7",
        }, {ref: text for ref, text in texts.items() if ref != "H1"})
        # openpyxl stores no cached result for the formula: the reader reports it for that cell.
        self.assertIsNone(texts["H1"])
        self.assertIn("H1", next(c for c in sheet["cells"] if c["ref"] == "H1")["error"])

    def test_sheet_order_and_states(self):
        wb = openpyxl.Workbook()
        wb.active.title = "First"
        wb.create_sheet("Ads Cost").sheet_state = "hidden"
        wb.create_sheet("Empty")
        wb["Ads Cost"]["C3"] = "x"
        path = self.folder / "sheets.xlsx"
        wb.save(path)

        seen = dump(path)
        self.assertEqual([("First", "visible", None), ("Ads Cost", "hidden", "C3:C3"), ("Empty", "visible", None)],
                         [(s["name"], s["state"], s["used_range"]) for s in seen["sheets"]])

    def test_1904_date_system(self):
        wb = openpyxl.Workbook()
        wb.epoch = openpyxl.utils.datetime.CALENDAR_MAC_1904
        wb.active["A1"] = datetime.datetime(2024, 6, 1)
        path = self.folder / "mac.xlsx"
        wb.save(path)

        seen = dump(path)
        self.assertTrue(seen["date1904"])
        self.assertEqual({"A1": "06/01/2024 00:00:00"}, cell_texts(seen["sheets"][0]))


class XlsxWriterWorkbookTest(unittest.TestCase):
    def setUp(self):
        self.folder = Path(tempfile.mkdtemp(prefix="vendaro-xw-"))
        self.addCleanup(shutil.rmtree, self.folder, ignore_errors=True)

    def write(self, name, options):
        import xlsxwriter
        path = self.folder / name
        wb = xlsxwriter.Workbook(str(path), options)
        ws = wb.add_worksheet("Order Payments")
        bold = wb.add_format({"bold": True})
        money = wb.add_format({"num_format": "#,##0.00 [$₹-4009]"})
        day = wb.add_format({"num_format": "dd-mm-yyyy"})
        clock = wb.add_format({"num_format": "[h]:mm"})
        ws.write_string(0, 0, "Statement", bold)
        ws.write_row(1, 0, ["Sub Order No", "Payment Date", "Final Settlement Amount", "Hours", "Paid", "Total"])
        ws.write_string(3, 0, "SO-1")
        ws.write_datetime(3, 1, datetime.datetime(2024, 6, 1), day)
        ws.write_number(3, 2, 1234.5, money)
        ws.write_number(3, 3, 1.25, clock)
        ws.write_boolean(3, 4, False)
        ws.write_formula(3, 5, "=C4*2", None, 2469)
        ws.write_rich_string(4, 0, "SO-", bold, "2")
        ws.write_blank(4, 1, None, day)
        ws.write_comment(6, 7, "checked")
        wb.close()
        return path

    def test_shared_and_inline_strings_formats_formulas_and_comments(self):
        for name, options in [("shared.xlsx", {}), ("streamed.xlsx", {"constant_memory": True})]:
            with self.subTest(name):
                sheet = dump(self.write(name, options))["sheets"][0]
                self.assertEqual("A1:H7", sheet["used_range"])
                self.assertEqual(5, sheet["used_row_count"])
                self.assertEqual({
                    "A1": "Statement", "A2": "Sub Order No", "B2": "Payment Date",
                    "C2": "Final Settlement Amount", "D2": "Hours", "E2": "Paid", "F2": "Total",
                    "A4": "SO-1", "B4": "06/01/2024 00:00:00", "C4": "1234.5", "D4": "30:00:00",
                    "E4": "FALSE", "F4": "2469", "A5": "SO-2", "H7": "",
                }, cell_texts(sheet))


@unittest.skipUnless(shutil.which("soffice"), "LibreOffice is not installed")
class LibreOfficeWorkbookTest(unittest.TestCase):
    def setUp(self):
        self.folder = Path(tempfile.mkdtemp(prefix="vendaro-lo-"))
        self.addCleanup(shutil.rmtree, self.folder, ignore_errors=True)

    def convert(self, source):
        profile = self.folder / "profile"
        out = self.folder / "converted"
        subprocess.run(["soffice", "--headless", f"-env:UserInstallation=file://{profile}",
                        "--convert-to", "xlsx", "--outdir", str(out), str(source)],
                       check=True, capture_output=True, timeout=300)
        return out / (source.stem + ".xlsx")

    def test_csv_converted_by_libreoffice(self):
        source = self.folder / "payments.csv"
        source.write_text("Title\n"
                          "Sub Order No,Order Date,Final Settlement Amount,Quantity\n"
                          "\n"
                          "SO-1,2024-06-01,1234.5,2\n"
                          "SO-2,2024-06-02,-12.25,1\n", encoding="utf-8")
        seen = dump(self.convert(source))
        sheet = seen["sheets"][0]
        self.assertEqual("A1:D5", sheet["used_range"])
        self.assertEqual(4, sheet["used_row_count"])
        texts = cell_texts(sheet)
        self.assertEqual("Sub Order No", texts["A2"])
        self.assertEqual("SO-1", texts["A4"])
        self.assertEqual("06/01/2024 00:00:00", texts["B4"])
        self.assertEqual("1234.5", texts["C4"])
        self.assertEqual("-12.25", texts["C5"])
        self.assertEqual("2", texts["D4"])

    def test_openpyxl_workbook_resaved_by_libreoffice(self):
        wb = openpyxl.Workbook()
        ws = wb.active
        ws.title = "Ads Cost"
        ws.append(["Ads report"])
        ws.append(["Deduction Duration", "Campaign ID", "Total Ads Cost"])
        ws.append(["01-06-2024 - 07-06-2024", "C-1", 1500.75])
        ws.append(["", "C-2", "=C3*2"])
        source = self.folder / "ads.xlsx"
        wb.save(source)
        seen = dump(self.convert(source))
        sheet = seen["sheets"][0]
        self.assertEqual("Ads Cost", sheet["name"])
        texts = cell_texts(sheet)
        self.assertEqual("01-06-2024 - 07-06-2024", texts["A3"])
        self.assertEqual("1500.75", texts["C3"])
        self.assertEqual("3001.5", texts["C4"])  # LibreOffice computes and stores the formula's result


if __name__ == "__main__":
    unittest.main()
