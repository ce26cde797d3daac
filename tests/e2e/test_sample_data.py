"""The sample data generator: repeatable output, safe with existing files, and data that takes the
real program through every kind of row it claims to hold."""

import os
import re
import shutil
import subprocess
import tempfile
import unittest
import zipfile
from pathlib import Path

from harness import TranscriptTestCase, report_parts

END = "2026-06-30"
START = "2026-05-02"  # the first of the default 60 days


def generator():
    tools = os.environ.get("VENDARO_TOOLS")
    path = Path(tools or "") / "generate_sample_data"
    if not tools or not path.is_file():
        raise unittest.SkipTest("VENDARO_TOOLS does not hold generate_sample_data")
    return path


def generate(folder, *options):
    return subprocess.run([str(generator()), str(folder), "--end", END, *options], capture_output=True,
                          text=True, timeout=120)


def contents(folder):
    """Every file below the folder: CSV bytes, or the cell values of each sheet of a workbook."""
    import openpyxl
    result = {}
    for path in sorted(Path(folder).rglob("*")):
        if path.is_dir():
            continue
        key = str(path.relative_to(folder))
        if path.suffix == ".xlsx":
            book = openpyxl.load_workbook(path)
            result[key] = {sheet.title: list(sheet.values) for sheet in book.worksheets}
        else:
            result[key] = path.read_bytes()
    return result


class SampleDataTest(TranscriptTestCase):
    def temporary_folder(self):
        folder = Path(tempfile.mkdtemp(prefix="vendaro-sample-"))
        self.addCleanup(shutil.rmtree, folder, True)
        return folder

    def test_same_options_give_the_same_files_and_another_seed_other_ones(self):
        first, second, third = (self.temporary_folder() / "data" for _ in range(3))
        for folder, seed in ((first, "7"), (second, "7"), (third, "8")):
            done = generate(folder, "--orders", "300", "--seed", seed)
            self.assertEqual(done.returncode, 0, done.stderr)
        self.assertEqual(contents(first), contents(second))
        orders = "Input/Order Files/Orders_2026-06-01_2026-06-30_458721.csv"
        self.assertNotEqual((first / orders).read_bytes(), (third / orders).read_bytes())
        self.assertEqual(sorted(contents(first)), [
            "Data/ProductPrice.xlsx",
            "Input/Order Files/Orders_2026-05-02_2026-05-31_458721.csv",
            "Input/Order Files/Orders_2026-06-01_2026-06-30_458721.csv",
            "Input/Payment Files/458721_SP_ORDER_PAYMENT_2026-05-02_2026-06-02.xlsx",
            "Input/Payment Files/458721_SP_ORDER_PAYMENT_2026-06-01_2026-06-30.xlsx",
        ])

    def test_refuses_a_folder_that_already_holds_input_or_data(self):
        folder = self.temporary_folder()
        price_list = folder / "Data" / "ProductPrice.xlsx"
        price_list.parent.mkdir()
        price_list.write_bytes(b"the seller's own prices")
        done = generate(folder)
        self.assertEqual(done.returncode, 1)
        self.assertIn("exists already", done.stderr)
        self.assertEqual(price_list.read_bytes(), b"the seller's own prices")
        self.assertFalse((folder / "Input").exists())

        done = generate(self.temporary_folder(), "--orders", "-5")
        self.assertEqual(done.returncode, 2)
        self.assertIn("bad value for --orders: -5", done.stderr)

    def test_the_program_computes_a_report_holding_every_kind_of_row(self):
        ws = self.workspace()
        done = generate(ws.base, "--orders", "600")
        self.assertEqual(done.returncode, 0, done.stderr)
        result = ws.run(f"1\n{START}\n{END}\nkk3\nk", timeout=120)
        self.assertEqual(result.status, 0, result.stderr)
        out = result.stdout
        self.assertIn("Report exported to: ", out)
        self.assertEqual(len(ws.files("Output")), 1)
        # Neighbouring statements repeat rows; some orders have no payment yet; affiliate fees and
        # RTO_LOCKED lines are there.
        for counter in ("Removed (\\d+) duplicate payment records",
                        "Order IDs in CSV but not in XLSX: (\\d+)",
                        "Affiliate Fee records identified: (\\d+)",
                        "RTO_LOCKED records identified: (\\d+)"):
            found = re.search(counter, out)
            self.assertTrue(found and int(found.group(1)) > 0, f"{counter} in:\n{out}")
        groups = re.findall(r"^\| (\S[^|]*?) +\|", out, re.MULTILINE)
        for status in ("Affiliate Fee", "Cancelled", "Delivered", "Product Claims", "Return", "RTO",
                       "RTO_LOCKED", "Shipped", "Ads Cost"):
            self.assertIn(status, groups)

    def test_statements_with_date_cells_give_the_same_run_as_statements_with_date_texts(self):
        # The same payments, their dates written as date cells with a time of day: the program
        # reads them to the same day, so the console and every part of the report are the same
        # (but the time it was written).
        runs = []
        for options in ((), ("--date-cells",)):
            ws = self.workspace()
            done = generate(ws.base, "--orders", "600", *options)
            self.assertEqual(done.returncode, 0, done.stderr)
            statement = next(Path(ws.path("Input/Payment Files")).glob("*.xlsx"))
            with zipfile.ZipFile(statement) as book:
                sheet = book.read("xl/worksheets/sheet1.xml").decode()
            # A payment row's order date in column B: a number with a style, or an inline text.
            cell = re.search(r'<c r="B4"[^>]*>', sheet).group(0)
            self.assertEqual(' s="' in cell and ' t="' not in cell, bool(options), cell)
            result = ws.run(f"1\n{START}\n{END}\nkk3\nk", timeout=120)
            self.assertEqual(result.status, 0, result.stderr)
            report = Path(ws.path("Output")) / ws.files("Output")[0]
            runs.append((result.stdout.replace(str(ws.base), "<base>"), report_parts(report)))
        self.assertIn("Report exported to: ", runs[0][0])
        self.assertEqual(re.sub(r"VendaroProfitReport_.*", "", runs[0][0]), re.sub(r"VendaroProfitReport_.*", "", runs[1][0]))
        self.assertEqual(runs[0][1], runs[1][1])

    def test_unpriced_combinations_stop_the_run(self):
        ws = self.workspace()
        done = generate(ws.base, "--orders", "600", "--unpriced", "3")
        self.assertEqual(done.returncode, 0, done.stderr)
        result = ws.run(f"1\n{START}\n{END}\nkk3\nk", timeout=120)
        self.assertIn("\nPlease update the product price list as 3 SKU/size combinations are not in the price list:\n",
                      result.stdout)
        # The first product's first three sizes, in the order the orders meet them.
        listed = re.findall(r"^  - (.*)$", result.stdout, re.MULTILINE)
        self.assertEqual(sorted(listed), ["KURTI-BLU-0101|L", "KURTI-BLU-0101|M", "KURTI-BLU-0101|S"])
        self.assertNotIn("Report exported to: ", result.stdout)


if __name__ == "__main__":
    unittest.main()
