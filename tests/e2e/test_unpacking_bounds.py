"""Unpacking payment archives within bounds: an entry that would fill the disk (a "zip bomb") is
refused before anything is written, the archive is kept, and the next start works."""

import os
import re
import subprocess
import unittest
import zlib

from harness import EXIT, MENU, VALIDATED, TranscriptTestCase, workbook_bytes
from zip_bombs import archive, bomb

PAYMENTS = "Input/Payment Files"


class UnpackingBoundsTest(TranscriptTestCase):
    def test_hostile_entries_are_refused_and_the_archive_kept(self):
        good = workbook_bytes({"Order Payments": [["Sub Order No"], ["1"]]})
        good_entry = ("2024/111_ok.xlsx", zlib.compress(good)[2:-4], zlib.crc32(good), len(good))
        cases = [
            # 1 GiB from about 1 MB: beyond any statement's size.
            (bomb("2024/111_big.xlsx", 1 << 30),
             'The entry "2024/111_big.xlsx" was not extracted: it unpacks to 1073741824 bytes, '
             "more than the 512 MiB no payment statement reaches."),
            # 64 MiB from 66 KB: a size a statement could have, a ratio none has.
            (bomb("2024/111_dense.xlsx", 64 << 20),
             'The entry "2024/111_dense.xlsx" was not extracted: it unpacks to 67108864 bytes from '
             r"\d+ bytes, a ratio of \d{3,}:1 \(a workbook stays under 200:1\)\."),
            # Declares 1000 bytes, inflates to 1 GiB: stopped while streaming.
            (bomb("2024/111_forged.xlsx", 1 << 30, declared=1000),
             'The file "bomb.zip" is damaged: the entry "2024/111_forged.xlsx" cannot be read '
             r"\(its content is longer than declared\)\."),
        ]
        for entry, message in cases:
            with self.subTest(entry=entry[0]):
                ws = self.workspace()
                ws.write_text("Input/Order Files/Orders_111.csv", "Sub Order No,SKU\n")
                ws.write_bytes(f"{PAYMENTS}/111_pay.xlsx", good)
                ws.write_bytes(f"{PAYMENTS}/bomb.zip", archive([good_entry, entry]))
                refused = "Error extracting bomb.zip: " + message + "\n"
                self.assertTranscriptMatches(ws.run("3\nq", timeout=30), re.escape(
                    "Found ZIP file: bomb.zip\nExtracted: 111_ok.xlsx\n") + refused
                    + re.escape(VALIDATED + MENU + EXIT + "q"))
                # Nothing of the refused entry, not even a hidden temporary file.
                self.assertEqual(ws.files(PAYMENTS), ["111_ok.xlsx", "111_pay.xlsx", "bomb.zip"])
                self.assertEqual(ws.path(PAYMENTS, "111_ok.xlsx").read_bytes(), good)
                # The next start says the same and goes on to the menu.
                self.assertTranscriptMatches(ws.run("3\nq", timeout=30), re.escape(
                    "Found ZIP file: bomb.zip\nSkipping existing file: 111_ok.xlsx\n") + refused
                    + re.escape(VALIDATED + MENU + EXIT + "q"))
                self.assertEqual(ws.files(PAYMENTS), ["111_ok.xlsx", "111_pay.xlsx", "bomb.zip"])

    def test_an_entry_larger_than_the_free_space_is_refused(self):
        ws = self.workspace()
        ws.write_text("Input/Order Files/Orders_111.csv", "Sub Order No,SKU\n")
        folder = ws.path(PAYMENTS)
        folder.mkdir(parents=True)
        mounted = subprocess.run(["mount", "-t", "tmpfs", "-o", "size=3m", "tmpfs", str(folder)],
                                 capture_output=True, text=True)
        if mounted.returncode != 0:
            self.skipTest("a small tmpfs cannot be mounted here: " + mounted.stderr.strip())
        self.addCleanup(subprocess.run, ["umount", str(folder)])
        ws.write_bytes(f"{PAYMENTS}/111_pay.xlsx", workbook_bytes({"Order Payments": [["Sub Order No"]]}))
        # 2 MiB that do not compress: an archive of 2 MiB, about 1 MiB left.
        noise = os.urandom(2 << 20)
        ws.write_bytes(f"{PAYMENTS}/big.zip",
                       archive([("111_big.xlsx", zlib.compress(noise)[2:-4], zlib.crc32(noise), len(noise))]))
        self.assertTranscriptMatches(ws.run("3\nq"), re.escape(
            "Found ZIP file: big.zip\n"
            'Error extracting big.zip: The entry "111_big.xlsx" was not extracted: it unpacks to 2097152 bytes '
            "and only ") + r"\d+" + re.escape(" bytes are free on the disk.\n" + VALIDATED + MENU + EXIT + "q"))
        self.assertEqual(ws.files(PAYMENTS), ["111_pay.xlsx", "big.zip"])


if __name__ == "__main__":
    unittest.main()
