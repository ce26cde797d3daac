"""Files another program holds open as Excel holds a workbook it shows (shared for reading only),
as Windows sellers meet them: the price list while option 2 would replace it, an archive and a
workbook an archive would replace while the program starts. The program names the file, asks to
close it and writes nothing; once it is closed, the same step goes through.

VENDARO_EXE is the Windows executable, VENDARO_WINE the wine loader, VENDARO_HOLD_FILE the Windows
tool that holds a file open (tests/e2e/windows/hold_file.cpp)."""

import subprocess
import sys
import unittest
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent.parent))

from harness import CONTINUE, EXIT, MENU, VALIDATED, WINE, TranscriptTestCase, workbook_bytes  # noqa: E402

IN_USE = "The file '{}' is open in another program. Close it there and try again.\n"
PAYMENTS = "Input/Payment Files"


def workbook(label):
    return workbook_bytes({"Order Payments": [["Sub Order No", "Note"], ["1", label]]})


class FilesInUseTest(TranscriptTestCase):
    def setUp(self):
        super().setUp()
        self.tool = self.windows_test_file("VENDARO_HOLD_FILE", "its hold_file tool")

    def hold(self, path):
        """Holds ``path`` open from another Windows process until the returned function is called."""
        process = subprocess.Popen([WINE, self.tool, "Z:" + str(path).replace("/", "\\")], stdin=subprocess.PIPE,
                                   stdout=subprocess.PIPE, stderr=subprocess.PIPE, env=self.workspace_env)
        line = process.stdout.readline().decode().strip()
        if line != "holding":
            process.kill()
            self.fail(f"hold_file did not take {path}: {line!r} {process.communicate()[1]!r}")

        def release():
            if process.poll() is None:
                process.stdin.close()
                process.wait(timeout=60)
        self.addCleanup(release)
        return release

    def workspace_with(self, *files):
        ws = self.workspace()
        self.workspace_env = ws.environment()
        ws.write_text("Input/Order Files/Orders_111.csv", "SKU,Size\nB,M\n")
        ws.write_bytes(f"{PAYMENTS}/111_payments.xlsx", workbook("kept"))
        return ws

    def test_price_list_held_open_is_named_and_nothing_is_written(self):
        ws = self.workspace_with()
        price_list = ws.write_bytes("Data/ProductPrice.xlsx",
                                    workbook_bytes({"Sheet1": [["SKU", "Size", "Product Price"], ["A", "M", 5]]}))
        original = price_list.read_bytes()
        release = self.hold(price_list)
        result = ws.run("2\nkc3\nx")
        self.assertIn("1. SKU: B, Size: M\n" + "-" * 60 + "\n" + IN_USE.format("ProductPrice.xlsx") +
                      "Press any key to return to the main menu.\nk" + CONTINUE + "c" + MENU + EXIT + "x",
                      result.stdout)
        release()
        self.assertEqual(price_list.read_bytes(), original)
        self.assertEqual(ws.files("Data"), [".PriceList.lock", "ProductPrice.xlsx"])

        result = ws.run("2\nkc3\nx")
        self.assertIn("Successfully added 1 new entries", result.stdout)
        self.assertEqual(len(ws.files("Data/Backup")), 1)

    def test_archive_or_workbook_held_open_unpacks_nothing(self):
        for held in ("update.zip", "111_open.xlsx"):
            with self.subTest(held=held):
                ws = self.workspace_with()
                old, new = workbook("old"), workbook("a newer and longer text")
                ws.write_bytes(f"{PAYMENTS}/111_open.xlsx", old)
                ws.write_zip(f"{PAYMENTS}/update.zip", [("111_first.xlsx", new), ("111_open.xlsx", new)])
                before = ws.files(PAYMENTS)
                release = self.hold(ws.path(PAYMENTS, held))
                self.assertTranscript(ws.run("3\nq"),
                                      "Found ZIP file: update.zip\n"
                                      "Error extracting update.zip: " + IN_USE.format(held)
                                      + VALIDATED + MENU + EXIT + "q")
                release()
                self.assertEqual(ws.files(PAYMENTS), before)
                self.assertEqual(ws.path(PAYMENTS, "111_open.xlsx").read_bytes(), old)

                self.assertTranscript(ws.run("3\nq"),
                                      "Found ZIP file: update.zip\n"
                                      "Extracted: 111_first.xlsx\n"
                                      "Deleting old file: 111_open.xlsx\n"
                                      "Extracted: 111_open.xlsx\n"
                                      "Deleted ZIP file: update.zip\n"
                                      + VALIDATED + MENU + EXIT + "q")


if __name__ == "__main__":
    unittest.main()
