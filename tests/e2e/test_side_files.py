"""Files beside the user's that are not theirs: the temporary files a killed run left (removed at
start, silently), the owner files Excel keeps beside an open workbook and the files a Mac leaves
(never taken for the user's)."""

import os
import re
import time
import unittest

from harness import EXIT, MENU, VALIDATED, TranscriptTestCase
from compute_profit_fixture import read_sheet
from test_compute_profit import make_inputs

# What the program puts between a temporary file's target name and its random part.
MARK = ".~vendaro-temporary-"

# What Excel writes as "~$<name>": the user's name, padded; a few hundred bytes, not a workbook.
OWNER_FILE = b"\x07Someone" + b" " * 47 + b"\x07\x00S\x00o\x00m\x00e\x00o\x00n\x00e\x00" + b"\x20\x00" * 100

# An AppleDouble file ("._<name>"): the Mac's attributes of <name>, not a workbook or an export.
APPLE_DOUBLE = (b"\x00\x05\x16\x07\x00\x02\x00\x00" + b"Mac OS X        " + b"\x00\x02\x00\x00\x00\x09"
                + bytes(4096 - 30))
STATEMENTS = ["111_march_a.xlsx", "111_march_b.xlsx"]


def normalised(ws, result):
    return re.sub(r"\(\d{8}_\d{6}\)", "(stamp)", result.stdout.replace(str(ws.base), "BASE"))


class SideFilesTest(TranscriptTestCase):
    def test_stale_temporary_files_are_removed_silently(self):
        ws = self.workspace()
        ws.write_text("Input/Order Files/Orders_111.csv", "Sub Order No,SKU\n")
        ws.write_workbook("Input/Payment Files/111_pay.xlsx", {"Order Payments": [["Sub Order No"]]})
        old = time.time() - 3600
        folders = ["Output", "Data", "Data/Backup", "Input/Payment Files"]
        # The user's hidden files and other programs', whatever they look like: the program's
        # earlier temporary names among them, which a person could have chosen too.
        kept = {".profile", ".cache.sqlite", ".ProductPrice.xlsx.backup", ".458721_Oct.xlsx.Copy01",
                ".ProductPrice.xlsx.a0B1c2", "r.xlsx" + MARK + "Ab3dE9", ".r.xlsx" + MARK + "Ab3dE"}
        for folder in folders:
            # A partial report or price list of a killed run, an hour old, one of the longest name.
            ws.write_bytes(f"{folder}/.VendaroProfitReport_x.xlsx{MARK}Q7zk2P", b"PK\x03\x04" + bytes(4096))
            ws.write_bytes(f"{folder}/.ProductPrice.xlsx{MARK}a0B1c2", b"partial")
            ws.write_bytes(f"{folder}/." + "n" * (255 - 1 - len(MARK) - 6) + f"{MARK}b1C2d3", b"partial")
            # Younger than a minute: maybe another instance's file being written now.
            ws.write_bytes(f"{folder}/.ProductPrice.xlsx{MARK}young1", b"in progress")
            for name in kept:
                ws.write_bytes(f"{folder}/{name}", b"the user's")
            for name in os.listdir(ws.path(folder)):
                if not name.endswith("young1") and not os.path.isdir(ws.path(folder, name)):
                    os.utime(ws.path(folder, name), (old, old))
        self.assertTranscript(ws.run("3\nq"), VALIDATED + MENU + EXIT + "q")
        for folder in folders:
            names = {n for n in ws.files(folder) if not os.path.isdir(ws.path(folder, n))}
            expected = kept | {f".ProductPrice.xlsx{MARK}young1"} | ({"111_pay.xlsx"} if folder.startswith("Input") else set())
            self.assertEqual(names, expected, folder)
        self.assertFalse(ws.path("Auth").exists(), "nothing to log")

    def test_clean_up_says_nothing_of_a_folder_that_is_a_file(self):
        ws = self.workspace()
        ws.write_text("Input/Order Files/Orders_111.csv", "Sub Order No,SKU\n")
        ws.write_bytes("Input/Payment Files", b"a file where the folder belongs")
        ws.run("k")
        # Whatever the start-up check says of it, the clean-up adds nothing.
        self.assertNotIn("RemoveStaleTemporaryFiles", ws.read_text("Auth/log.txt") if ws.path("Auth/log.txt").exists() else "")

    def test_excel_owner_files_are_not_taken_for_workbooks(self):
        plain, opened = self.workspace(), self.workspace()
        make_inputs(plain)
        make_inputs(opened)
        # Statements and the price list open in Excel; the owner files are the newest in Data.
        for name in ["Input/Payment Files/~$111_march_a.xlsx", "Data/~$ProductPrice.xlsx",
                     "Input/Order Files/~$Orders_A_111.csv"]:
            opened.write_bytes(name, OWNER_FILE)
            os.utime(opened.path(name), (2_100_000_000, 2_100_000_000))
        script = "1\n2025-03-01\n2025-03-10\nkc3\ne"
        results = [ws.run(script) for ws in (plain, opened)]
        self.assertIn("Report exported to:", results[0].stdout)
        self.assertEqual(normalised(opened, results[1]), normalised(plain, results[0]))
        self.assertEqual(results[1].status, 0)
        [plain_report], [opened_report] = plain.files("Output"), opened.files("Output")
        for sheet in ["Summary", "Detailed Data"]:
            self.assertEqual(read_sheet(opened.path("Output", opened_report), sheet),
                             read_sheet(plain.path("Output", plain_report), sheet), sheet)

    def test_files_a_mac_leaves_are_not_taken_for_the_sellers(self):
        plain, mac = self.workspace(), self.workspace()
        make_inputs(plain)
        make_inputs(mac)
        # The statements arrive in an archive made by the Mac's Finder (a folder zipped: its
        # AppleDouble twins under __MACOSX, and the folder's .DS_Store); the other files were copied
        # from a Mac volume, each with its twin, and the price list's twin sorts first.
        archive = [("March/", b""), ("March/.DS_Store", APPLE_DOUBLE), ("__MACOSX/", b""), ("__MACOSX/March/", b""),
                   ("__MACOSX/March/._.DS_Store", APPLE_DOUBLE)]
        for name in STATEMENTS:
            # The plain workspace's bytes: two generations of a workbook differ in their time stamps
            # when a second boundary falls between them.
            archive += [(f"March/{name}", plain.path("Input/Payment Files", name).read_bytes()),
                        (f"__MACOSX/March/._{name}", APPLE_DOUBLE)]
            mac.path("Input/Payment Files", name).unlink()
        mac.write_zip("Input/Payment Files/March.zip", archive)
        for name in ["Input/Payment Files/._111_march_c.xlsx", "Input/Order Files/._Orders_A_111.csv",
                     "Input/Order Files/._Orders_B_111.csv", "Data/._ProductPrice.xlsx", "Data/._a_prices.xlsx",
                     "Input/Payment Files/.DS_Store", "Data/Thumbs.db", "Data/desktop.ini"]:
            mac.write_bytes(name, APPLE_DOUBLE)
        for ws in (plain, mac):
            for age, name in enumerate(["Orders_A_111.csv", "Orders_B_111.csv"]):
                os.utime(ws.path("Input/Order Files", name), (1_700_000_000 - age, 1_700_000_000 - age))
        script = "1\n2025-03-01\n2025-03-10\nkc2\nc3\ne"
        results = [ws.run(script) for ws in (plain, mac)]
        self.assertIn("Report exported to:", results[0].stdout)
        self.assertIn("No new SKU/Size combinations found", results[0].stdout)
        unpacked = ("Found ZIP file: March.zip\n" + "".join(f"Extracted: {name}\n" for name in STATEMENTS) +
                    "Deleted ZIP file: March.zip\n")
        self.assertEqual(normalised(mac, results[1]), unpacked + normalised(plain, results[0]))
        self.assertEqual(mac.files("Input/Payment Files"), [".DS_Store", "._111_march_c.xlsx"] + STATEMENTS)
        for name in STATEMENTS:
            self.assertEqual(mac.path("Input/Payment Files", name).read_bytes(),
                             plain.path("Input/Payment Files", name).read_bytes())
        [plain_report], [mac_report] = plain.files("Output"), mac.files("Output")
        for sheet in ["Summary", "Detailed Data"]:
            self.assertEqual(read_sheet(mac.path("Output", mac_report), sheet),
                             read_sheet(plain.path("Output", plain_report), sheet), sheet)
        # A later start finds nothing more to unpack and takes the same files.
        again = mac.run("3\ne")
        self.assertEqual(again.stdout, VALIDATED + MENU + EXIT + "e")


if __name__ == "__main__":
    unittest.main()
