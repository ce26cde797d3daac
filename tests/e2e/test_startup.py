"""The start-up check: input folders, seller numbers and the unpacking of payment archives."""

import os
import re
import unittest
import zipfile

from harness import EXIT, MENU, VALIDATED, TranscriptTestCase, workbook_bytes, zip_bytes

STAMP = r"\[\d{4}-\d\d-\d\d \d\d:\d\d:\d\d\] "
PAYMENTS = "Input/Payment Files"
FAILED_EXIT = "Press any key to exit.\n"


def workbook(label):
    """A small statement workbook; the label makes contents (and sizes) differ."""
    return workbook_bytes({"Order Payments": [["Sub Order No", "Note"], ["1", label]]})


class StartupTest(TranscriptTestCase):
    def with_orders(self):
        ws = self.workspace()
        ws.write_text("Input/Order Files/Orders_111.csv", "Sub Order No,SKU\n")
        return ws

    def test_first_start_in_an_empty_folder(self):
        ws = self.workspace()
        result = ws.run("k")
        self.assertTranscript(result,
                              f"Created directory: {ws.path('Input/Order Files')}\n"
                              f"Created directory: {ws.path(PAYMENTS)}\n"
                              "Error validating input files: No order files found in Input/Order Files directory.\n"
                              + FAILED_EXIT + "k")
        self.assertEqual(ws.files("Input"), ["Order Files", "Payment Files"])
        self.assertRegex(ws.read_text("Auth/log.txt"),
                         "^" + STAMP + r"\[ValidateInputFiles\] InvalidOperationException: "
                         r"No order files found in Input/Order Files directory\.\n\n\n$")

    def test_failed_check_messages(self):
        cases = [
            ("Orders_111.csv", [], "No payment files found in Input/Payment Files directory."),
            ("Orders_111.csv", ["111_notes.txt", "111_old.xls"], "No payment files found in Input/Payment Files directory."),
            ("Orders_123456 copy.csv", ["123456_x.xlsx"], "No match found between order and payment files."),
            ("Orders_111.csv", ["Payments_111.xlsx"], "No match found between order and payment files."),
        ]
        for orders, payments, message in cases:
            with self.subTest(orders=orders, payments=payments):
                ws = self.workspace()
                ws.write_text("Input/Order Files/" + orders, "")
                ws.path(PAYMENTS).mkdir()
                for name in payments:
                    ws.write_bytes(f"{PAYMENTS}/{name}", workbook(name))
                self.assertTranscript(ws.run("k"), f"Error validating input files: {message}\n" + FAILED_EXIT + "k")

    def test_seller_number_with_copy_marks_matches(self):
        ws = self.workspace()
        ws.write_text("Input/Order Files/Orders_123456 (1).csv", "")
        ws.write_bytes(f"{PAYMENTS}/123456_x.xlsx", workbook("a"))
        self.assertTranscript(ws.run("3\nq"), VALIDATED + MENU + EXIT + "q")

    def test_archive_workbooks_are_unpacked_flat_and_the_archive_deleted(self):
        ws = self.with_orders()
        first, second = workbook("first"), workbook("second")
        ws.write_zip(f"{PAYMENTS}/statements.zip", [
            ("2024/", b""),
            ("2024/111_jan.xlsx", first),
            ("2024/deep/111_feb.XLSX", second),
            ("readme.txt", b"not a workbook"),
            ("2024/111_old.xlsx.bak", b"neither"),
        ])
        self.assertTranscript(ws.run("3\nq"),
                              "Found ZIP file: statements.zip\n"
                              "Extracted: 111_jan.xlsx\n"
                              "Extracted: 111_feb.XLSX\n"
                              "Deleted ZIP file: statements.zip\n"
                              + VALIDATED + MENU + EXIT + "q")
        self.assertEqual(ws.files(PAYMENTS), ["111_feb.XLSX", "111_jan.xlsx"])
        self.assertEqual(ws.path(PAYMENTS, "111_jan.xlsx").read_bytes(), first)
        self.assertEqual(ws.path(PAYMENTS, "111_feb.XLSX").read_bytes(), second)

    def test_an_entry_with_the_longest_name_a_file_may_have_is_unpacked(self):
        ws = self.with_orders()
        name = "111_" + "n" * (255 - 4 - 5) + ".xlsx"  # 255 bytes, also 255 UTF-16 units
        statement = workbook("long")
        ws.write_zip(f"{PAYMENTS}/statements.zip", [(name, statement)])
        self.assertTranscript(ws.run("3\nq"),
                              "Found ZIP file: statements.zip\n"
                              f"Extracted: {name}\n"
                              "Deleted ZIP file: statements.zip\n"
                              + VALIDATED + MENU + EXIT + "q")
        self.assertEqual(ws.files(PAYMENTS), [name])
        self.assertEqual(ws.path(PAYMENTS, name).read_bytes(), statement)

    def test_unpacking_again_skips_same_sizes_and_replaces_others(self):
        ws = self.with_orders()
        same, old, new = workbook("same"), workbook("old"), workbook("a newer and longer text")
        ws.write_bytes(f"{PAYMENTS}/111_same.xlsx", same)
        ws.write_bytes(f"{PAYMENTS}/111_changed.xlsx", old)
        ws.write_zip(f"{PAYMENTS}/again.zip", [("111_same.xlsx", same), ("x/111_changed.xlsx", new)])
        self.assertTranscript(ws.run("3\nq"),
                              "Found ZIP file: again.zip\n"
                              "Skipping existing file: 111_same.xlsx\n"
                              "Deleting old file: 111_changed.xlsx\n"
                              "Extracted: 111_changed.xlsx\n"
                              "Deleted ZIP file: again.zip\n"
                              + VALIDATED + MENU + EXIT + "q")
        self.assertEqual(ws.path(PAYMENTS, "111_changed.xlsx").read_bytes(), new)

    def test_workbook_open_in_a_spreadsheet_program_stops_the_whole_archive(self):
        """A workbook the archive would replace is open in Excel (its owner file beside it): nothing
        of the archive is unpacked, not even the entries before it, and the archive is kept."""
        ws = self.with_orders()
        old, new = workbook("old"), workbook("a newer and longer text")
        ws.write_bytes(f"{PAYMENTS}/111_open.xlsx", old)
        ws.write_bytes(f"{PAYMENTS}/~$111_open.xlsx", b"owner")
        ws.write_zip(f"{PAYMENTS}/update.zip", [("111_first.xlsx", new), ("111_open.xlsx", new)])
        self.assertTranscript(ws.run("3\nq"),
                              "Found ZIP file: update.zip\n"
                              "Error extracting update.zip: The file '111_open.xlsx' is open in another program. "
                              "Close it there and try again.\n"
                              + VALIDATED + MENU + EXIT + "q")
        self.assertEqual(ws.files(PAYMENTS), ["111_open.xlsx", "update.zip", "~$111_open.xlsx"])
        self.assertEqual(ws.path(PAYMENTS, "111_open.xlsx").read_bytes(), old)

    def test_same_name_twice_in_one_archive(self):
        ws = self.with_orders()
        short, longer = workbook("s"), workbook("a longer label")
        ws.write_zip(f"{PAYMENTS}/twice.zip", [("a/111_x.xlsx", short), ("b/111_x.xlsx", longer),
                                               ("c/111_x.xlsx", longer)])
        self.assertTranscript(ws.run("3\nq"),
                              "Found ZIP file: twice.zip\n"
                              "Extracted: 111_x.xlsx\n"
                              "Deleting old file: 111_x.xlsx\n"
                              "Extracted: 111_x.xlsx\n"
                              "Skipping existing file: 111_x.xlsx\n"
                              "Deleted ZIP file: twice.zip\n"
                              + VALIDATED + MENU + EXIT + "q")
        self.assertEqual(ws.path(PAYMENTS, "111_x.xlsx").read_bytes(), longer)

    def test_entry_paths_never_leave_the_payments_folder(self):
        ws = self.with_orders()
        data = workbook("escape")
        ws.write_zip(f"{PAYMENTS}/hostile.zip", [("../../111_up.xlsx", data), ("..\\111_back.xlsx", data),
                                                 ("/tmp/111_abs.xlsx", data)])
        self.assertTranscript(ws.run("3\nq"),
                              "Found ZIP file: hostile.zip\n"
                              "Extracted: 111_up.xlsx\n"
                              "Extracted: 111_back.xlsx\n"
                              "Extracted: 111_abs.xlsx\n"
                              "Deleted ZIP file: hostile.zip\n"
                              + VALIDATED + MENU + EXIT + "q")
        self.assertEqual(ws.files(PAYMENTS), ["111_abs.xlsx", "111_back.xlsx", "111_up.xlsx"])
        self.assertEqual(ws.files("."), ["Input", ws.exe.name])
        self.assertEqual(ws.files("Input"), ["Order Files", "Payment Files"])

    def test_entry_names_windows_would_not_write_as_a_plain_file_are_refused(self):
        ws = self.with_orders()
        good = workbook("good")
        hostile = [
            # On Windows: drive D's current folder, a stream inside a.csv, the null device.
            ("a_drive.zip", "D:111_drive.xlsx",
             "its name holds a colon, which Windows reads as a drive or as a stream of another file."),
            ("b_stream.zip", "2024/a.csv:111_stream.xlsx",
             "its name holds a colon, which Windows reads as a drive or as a stream of another file."),
            ("c_device.zip", "2024/nul.tar.xlsx", 'Windows keeps the name "nul" for a device, not a file.'),
            ("d_port.zip", "LPT\u00b9 .xlsx", 'Windows keeps the name "LPT\u00b9" for a device, not a file.'),
            # Never printed as it is: the line break would put a line of the archive's making on
            # the seller's screen. (The archive reader lets only tab, line feed and carriage return
            # through: it reads other control bytes in code page 437, as symbols.)
            ("e_control.zip", "111_a\nDeleted ZIP file: e_control.zip.xlsx", "its name holds a control character."),
        ]
        # A statement beside the archives, so that the check goes on to the menu.
        ws.write_bytes(f"{PAYMENTS}/111_plain.xlsx", good)
        expected = ""
        for archive, name, reason in hostile:
            ws.write_zip(f"{PAYMENTS}/{archive}", [(f"111_{archive[:-4]}.xlsx", good), (name, good)])
            printable = name.replace("\n", "\\x0A")
            expected += (f"Found ZIP file: {archive}\n"
                         f'Error extracting {archive}: The entry "{printable}" was not extracted: {reason}\n')
        self.assertTranscript(ws.run("3\nq"), expected + VALIDATED + MENU + EXIT + "q")
        # Nothing of such an archive is unpacked, not even its good workbook, in the folder or
        # beside it; every archive is kept.
        self.assertEqual(ws.files(PAYMENTS), sorted([archive for archive, _, _ in hostile] + ["111_plain.xlsx"]))
        self.assertEqual(ws.files("."), ["Input", ws.exe.name])

    def test_failed_archives_are_kept_and_the_check_goes_on(self):
        ws = self.with_orders()
        good = workbook("good")
        ws.write_bytes(f"{PAYMENTS}/a_not_a_zip.zip", b"this is not an archive")
        # A damaged entry: the stored data of the second workbook no longer matches its checksum.
        damaged = bytearray(zip_bytes([("111_ok.xlsx", good), ("111_bad.xlsx", b"PK-payload-" * 50)],
                                      zipfile.ZIP_STORED))
        position = damaged.find(b"PK-payload-")
        damaged[position + 3] ^= 0xFF
        ws.write_bytes(f"{PAYMENTS}/b_damaged.zip", bytes(damaged))
        ws.write_zip(f"{PAYMENTS}/c_good.zip", [("111_good.xlsx", good)])
        # An entry that cannot be written: a folder already has its name.
        ws.path(PAYMENTS, "111_blocked.xlsx").mkdir()
        ws.write_zip(f"{PAYMENTS}/d_blocked.zip", [("111_blocked.xlsx", good)])
        result = ws.run("3\nq")
        self.assertTranscriptMatches(result, re.escape(
            "Found ZIP file: a_not_a_zip.zip\n"
            "Error extracting a_not_a_zip.zip: ") + r"[^\n]+\n" + re.escape(
            "Found ZIP file: b_damaged.zip\n"
            "Extracted: 111_ok.xlsx\n"
            "Error extracting b_damaged.zip: ") + r"[^\n]+\n" + re.escape(
            "Found ZIP file: c_good.zip\n"
            "Extracted: 111_good.xlsx\n"
            "Deleted ZIP file: c_good.zip\n"
            "Found ZIP file: d_blocked.zip\n"
            "Error extracting d_blocked.zip: ") + r"[^\n]+\n" + re.escape(
            VALIDATED + MENU + EXIT + "q"))
        # Failed archives stay so that no workbook is lost; no half-written file is left behind.
        self.assertEqual(ws.files(PAYMENTS), ["111_blocked.xlsx", "111_good.xlsx", "111_ok.xlsx",
                                              "a_not_a_zip.zip", "b_damaged.zip", "d_blocked.zip"])
        self.assertFalse(ws.path("Auth").exists())

    def test_a_statement_that_cannot_be_examined_stops_the_check_and_the_log_names_it(self):
        ws = self.with_orders()
        ws.write_bytes(f"{PAYMENTS}/111_a.xlsx", workbook("a"))
        # A loop of links: there, but its status cannot be read. Leaving it out would understate the
        # settlement without a word.
        os.symlink("111_b.xlsx", ws.path(PAYMENTS, "111_b.xlsx"))
        self.assertTranscript(ws.run("k"), "Error validating input files: Failed to extract ID from input files.\n"
                              + FAILED_EXIT + "k")
        self.assertRegex(ws.read_text("Auth/log.txt"), "^" + STAMP + r"\[ExtractId\] IOException: " + re.escape(
            f"Cannot read the file '{ws.path(PAYMENTS, '111_b.xlsx')}': Too many levels of symbolic links\n"))


if __name__ == "__main__":
    unittest.main()
