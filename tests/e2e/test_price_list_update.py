"""Menu option 2: completing the price list from the orders exports, with backups."""

import fcntl
import os
import re
import shutil
import subprocess
import time
import unittest

import openpyxl

from harness import CONTINUE, DISK_FULL, EXIT, MENU, VALIDATED, WINE, TranscriptTestCase, processes_running
from test_compute_profit_stops import run_after_start

TITLE = "=== Update Product Price List ===\n"
RULE = "-" * 60 + "\n"
RETURN = "Press any key to return to the main menu.\n"
HEADER = ["SKU", "Age/Size", "Product Price"]
LOCK = ".PriceList.lock"  # the update's lock file, kept in Data
NOW = time.time()
DAY = 86400


def price_rows(path):
    """The data rows of a price list as (SKU, size, price), empty cells as ""."""
    book = openpyxl.load_workbook(path, read_only=True)
    try:
        sheet = book.worksheets[0]
        rows = [tuple("" if value is None else value for value in row) for row in sheet.iter_rows(values_only=True)]
    finally:
        book.close()
    return rows


def workbooks(ws, folder):
    """The names of the xlsx files in a folder of the workspace (none when it is missing)."""
    return [name for name in ws.files(folder) if name.lower().endswith(".xlsx")] if ws.path(folder).exists() else []


def export_part(csv, csv_rows, price_list, price_rows_read, added, created=False, backup=None):
    """A regular expression for what the update prints for one export: ``added`` lists the new
    (SKU, size) pairs in the order shown; ``backup`` is the stem of the backup name, if one is kept."""
    text = ("Created new Product Price file: " if created else "Selected Product Price XLSX: ") + price_list + "\n"
    text += (f"Reading CSV file: {csv}\nRead {csv_rows} rows from CSV.\n"
             f"Reading product price file: {price_list}\n"
             f"Read {price_rows_read} product rows from Product Price file.\n")
    if not added:
        return re.escape(text + "\nNo new SKU/Size combinations found that need to be added to the product price list.\n"
                         + RETURN)
    text += (f"\nFound {len(added)} new SKU/Size combinations to add:\n" + RULE +
             "".join(f"{number}. SKU: {sku}, Size: {size}\n" for number, (sku, size) in enumerate(added, 1)) + RULE +
             f"\nSuccessfully added {len(added)} new entries to the product price file.\n")
    pattern = re.escape(text)
    if backup:
        pattern += ("The previous version was kept as Data/Backup/" + re.escape(backup) +
                    r"_\d{8}_\d{6}(?:_\d+)?\.xlsx\n")
    return pattern + re.escape("You can now open the Excel file and enter prices for the new entries.\n" + RETURN)


def session(*parts, key="k"):
    """The whole transcript of option 2 followed by option 3; ``key`` is the key pressed at the
    update's own pause ("" when it does not pause)."""
    return (re.escape(VALIDATED + MENU + TITLE) + "".join(parts) +
            re.escape(key + CONTINUE + "c" + MENU + EXIT + "x"))


class OrdersWorkspace:
    """A workspace factory for TranscriptTestCase classes of the price list update."""

    def workspace_with_orders(self, exports):
        """A workspace that passes the start-up check; ``exports`` maps file names to (text, age in days)."""
        ws = self.workspace()
        ws.write_workbook("Input/Payment Files/111_payments.xlsx", {"Order Payments": [["Sub Order No"]]})
        for name, (text, age) in exports.items():
            path = ws.write_text("Input/Order Files/" + name, text)
            os.utime(path, (NOW - age * DAY, NOW - age * DAY))
        return ws


class PriceListUpdateTest(OrdersWorkspace, TranscriptTestCase):

    def test_two_overlapping_exports_newest_first(self):
        ws = self.workspace_with_orders({
            "Orders_a_111.csv": ("Sub Order No,SKU,Size\n11,B,L\n12,B,M\n13,9,XL\n14,Z,\n", 2),
            "Orders_b_111.csv": (
                "Sub Order No,Order Date,SKU,Size,Quantity\r\n"
                "1,2024-06-01,A,M,1\r\n"
                "2,2024-06-01,b,s,1\r\n"
                "3,2024-06-01,B,S,1\r\n"
                "4,2024-06-01,ä,M,1\r\n"
                "5,2024-06-01,  ,M,1\r\n"
                "6,2024-06-01,10,,1\r\n"
                "7,2024-06-01,9,XL,1\r\n"
                "8,2024-06-01, a ,M ,1\r\n", 1),
        })
        original = [HEADER, ["A", "M", 100], [None, "X", 5], ["B", "L", 120.5]]
        ws.write_workbook("Data/ProductPrice.xlsx", {"Prices": original})

        result = ws.run("2\nkc3\nx")

        # The newer export first; new pairs sorted by the culture's collation ("10" before "9", "ä"
        # before "b"); the older export adds only what is still missing; one key wait at the end.
        self.assertTranscriptMatches(result, session(
            export_part("Orders_b_111.csv", 8, "ProductPrice.xlsx", 3,
                        [("10", ""), ("9", "XL"), ("ä", "M"), ("b", "s")], backup="ProductPrice"),
            export_part("Orders_a_111.csv", 4, "ProductPrice.xlsx", 7, [("B", "M"), ("Z", "")],
                        backup="ProductPrice")))

        first_rows = [("A", "M", 100), ("", "X", 5), ("B", "L", 120.5)]
        added_by_newer = [("10", "", 0), ("9", "XL", 0), ("ä", "M", 0), ("b", "s", 0)]
        self.assertEqual(price_rows(ws.path("Data/ProductPrice.xlsx")),
                         [tuple(HEADER)] + first_rows + added_by_newer + [("B", "M", 0), ("Z", "", 0)])
        # One backup per replacement: the seller's original, then the list after the newer export.
        backups = ws.files("Data/Backup")
        self.assertEqual(len(backups), 2, backups)
        self.assertEqual(price_rows(ws.path("Data/Backup", backups[0]))[1:], first_rows)
        self.assertEqual(price_rows(ws.path("Data/Backup", backups[1]))[1:], first_rows + added_by_newer)

    def test_exports_of_equal_age_in_name_order_and_key_wait_only_after_the_last(self):
        ws = self.workspace_with_orders({"Orders_b_111.csv": ("SKU,Size\nA,M\n", 1),
                                         "Orders_a_111.csv": ("SKU,Size\nB,M\n", 1),
                                         "Orders_c_111.csv": ("SKU,Size\nA,M\n", 3)})
        result = ws.run("2\nc3\nx")
        self.assertTranscriptMatches(result, session(
            export_part("Orders_a_111.csv", 1, "ProductPrice.xlsx", 0, [("B", "M")], created=True),
            export_part("Orders_b_111.csv", 1, "ProductPrice.xlsx", 1, [("A", "M")], backup="ProductPrice"),
            export_part("Orders_c_111.csv", 1, "ProductPrice.xlsx", 2, []), key=""))

    def test_price_list_created_when_data_has_none_then_nothing_new(self):
        ws = self.workspace_with_orders({"Orders_111.csv": ("SKU,Size\nA,M\nA,m\nA,M \nB,\n", 0)})
        ws.write_text("Data/notes.txt", "not a workbook")
        ws.write_workbook("Data/Backup/Product_old.xlsx", {"Sheet1": [HEADER, ["OLD", "M", 1]]})

        result = ws.run("2\nkc3\nx")
        self.assertTranscriptMatches(result, session(
            export_part("Orders_111.csv", 4, "ProductPrice.xlsx", 0, [("A", "M"), ("B", "")], created=True)))
        self.assertEqual(price_rows(ws.path("Data/ProductPrice.xlsx")),
                         [tuple(HEADER), ("A", "M", 0), ("B", "", 0)])
        self.assertEqual(ws.files("Data/Backup"), ["Product_old.xlsx"], "a new file needs no backup")

        # Again: nothing is new, so the operation returns without a key wait of its own.
        result = ws.run("2\nc3\nx")
        self.assertTranscriptMatches(result, session(export_part("Orders_111.csv", 4, "ProductPrice.xlsx", 2, []),
                                                     key=""))

    def test_choice_of_price_list_without_product_in_its_name(self):
        ws = self.workspace_with_orders({"Orders_111.csv": ("SKU,Size\nA,M\nB,M\nC,L\n", 0)})
        for name, age, rows in [("Stock.xlsx", 1, [["A", "M", 7]]), ("prices.xlsx", 0, [["B", "M", 8]])]:
            path = ws.write_workbook("Data/" + name, {"Sheet1": [HEADER] + rows})
            os.utime(path, (NOW - age * DAY, NOW - age * DAY))

        result = ws.run("2\nkc3\nx")
        self.assertTranscriptMatches(result, session(
            export_part("Orders_111.csv", 3, "prices.xlsx", 1, [("A", "M"), ("C", "L")], backup="prices")))
        self.assertEqual(price_rows(ws.path("Data/prices.xlsx"))[1:], [("B", "M", 8), ("A", "M", 0), ("C", "L", 0)])
        self.assertEqual(price_rows(ws.path("Data/Stock.xlsx"))[1:], [("A", "M", 7)])

        # A name with "product" in it (any case) wins whatever its age.
        path = ws.write_workbook("Data/My PRODUCT List.xlsx", {"Sheet1": [HEADER, ["A", "M", 1]]})
        os.utime(path, (NOW - 30 * DAY, NOW - 30 * DAY))
        result = ws.run("2\nkc3\nx")
        self.assertIn("Selected Product Price XLSX: My PRODUCT List.xlsx\n", result.stdout)
        self.assertEqual(price_rows(path)[1:], [("A", "M", 1), ("B", "M", 0), ("C", "L", 0)])

    def test_price_list_with_a_long_name_is_updated_and_kept_under_a_shortened_name(self):
        ws = self.workspace_with_orders({"Orders_111.csv": ("SKU,Size\nA,M\nB,M\n", 0)})
        # 245 bytes (250 with ".xlsx") and 235 UTF-16 units: too long for a backup's name on both
        # systems, which count names in bytes (Linux) and in UTF-16 units (Windows). Under wine,
        # whose files are Linux files named in UTF-8, only ASCII lets every name of 255 units fit.
        stem = "Product Prices " + "p" * 210 + ("p" if WINE else "\u00e9") * 10
        ws.write_workbook(f"Data/{stem}.xlsx", {"Sheet1": [HEADER, ["A", "M", 7]]})

        result = ws.run("2\nkc3\nx")
        # The backup's name keeps as much of the stem, in whole characters, as fits 255 beside its stamp.
        kept, length = "", 0
        for character in stem:
            length += 1 if WINE else len(character.encode())
            if length > 255 - len("_yyyyMMdd_HHmmss.xlsx"):
                break
            kept += character
        self.assertTranscriptMatches(result, session(
            export_part("Orders_111.csv", 2, stem + ".xlsx", 1, [("B", "M")], backup=kept)))
        self.assertEqual(price_rows(ws.path(f"Data/{stem}.xlsx"))[1:], [("A", "M", 7), ("B", "M", 0)])
        [backup] = ws.files("Data/Backup")
        self.assertTrue(backup.startswith(kept + "_"), backup)
        self.assertEqual(price_rows(ws.path("Data/Backup", backup))[1:], [("A", "M", 7)])

    def test_orders_folder_gone_or_emptied_after_start(self):
        def remove_folder(ws):
            shutil.rmtree(ws.path("Input/Order Files"))

        def remove_exports(ws):
            for name in ws.files("Input/Order Files"):
                os.remove(ws.path("Input/Order Files", name))
            # Files of another kind, and those in sub-folders, do not count.
            ws.write_text("Input/Order Files/readme.txt", "x")
            ws.write_text("Input/Order Files/old/Orders_111.csv", "SKU,Size\nA,M\n")

        for change, message, data_created in [
                (remove_folder, "Input directory not found. Please create the 'Input' folder and place your files "
                                "there.\n", False),
                (remove_exports, "No CSV file found in Input folder. Place the Orders CSV file there and retry.\n",
                 True)]:
            with self.subTest(change=change.__name__):
                ws = self.workspace_with_orders({"Orders_111.csv": ("SKU,Size\nA,M\n", 0)})
                result = run_after_start(ws, lambda: change(ws), "2\nkc3\nx")
                self.assertTranscript(result, VALIDATED + MENU + TITLE + message + RETURN +
                                      "k" + CONTINUE + "c" + MENU + EXIT + "x")
                # The data folder is made only once the orders folder is known to exist; no list is written.
                self.assertEqual(ws.path("Data").exists(), data_created)
                self.assertEqual(workbooks(ws, "Data"), [])

    def test_prices_with_decimals_survive_under_a_decimal_comma_culture(self):
        ws = self.workspace_with_orders({"Orders_111.csv": ("SKU,Size\nB,M\n", 0)})
        ws.write_workbook("Data/ProductPrice.xlsx", {"Sheet1": [HEADER, ["A", "M", 100.5], ["C", "L", 2.345]]})
        result = ws.run("2\nkc3\nx", lang="de_DE.UTF-8")
        self.assertEqual(result.status, 0)
        self.assertEqual(price_rows(ws.path("Data/ProductPrice.xlsx"))[1:],
                         [("A", "M", 100.5), ("C", "L", 2.345), ("B", "M", 0)])

    def test_unreadable_price_list_is_reported_and_left_alone(self):
        ws = self.workspace_with_orders({"Orders_111.csv": ("SKU,Size\nA,M\n", 0)})
        damaged = ws.write_bytes("Data/ProductPrice.xlsx", b"PK\x03\x04 this is not a workbook")

        result = ws.run("2\nkc3\nx")
        self.assertTranscriptMatches(result, session(re.escape(
            "Selected Product Price XLSX: ProductPrice.xlsx\n"
            "Reading CSV file: Orders_111.csv\n"
            "Read 1 rows from CSV.\n"
            "Reading product price file: ProductPrice.xlsx\n"
            "An error occurred while updating the product price list: ") + r"[^\n]+\n" + re.escape(RETURN)))
        self.assertEqual(damaged.read_bytes(), b"PK\x03\x04 this is not a workbook")
        self.assertEqual(ws.files("Data"), [LOCK, "ProductPrice.xlsx"])

    def test_killed_while_replacing_leaves_old_or_new_list(self):
        """SIGKILL at any moment of the update leaves a price list that opens, holding the old or the new rows."""
        count = 30000
        export = "SKU,Size\n" + "".join(f"N{i},M\n" for i in range(2000))
        ws = self.workspace_with_orders({"Orders_111.csv": (export, 0)})
        book = openpyxl.Workbook(write_only=True)
        sheet = book.create_sheet("Sheet1")
        sheet.append(HEADER)
        for i in range(count):
            sheet.append([f"OLD{i:06d}", "M", i])
        price_list = ws.path("Data/ProductPrice.xlsx")
        price_list.parent.mkdir(parents=True, exist_ok=True)
        book.save(price_list)
        original = price_list.read_bytes()

        env = ws.environment()
        # How long a whole update takes here, to spread the kills over it.
        started = time.monotonic()
        subprocess.run(ws.command(), input=b"2\nkc3\nx", capture_output=True, env=env, cwd=ws.elsewhere,
                       timeout=120, check=True)
        duration = time.monotonic() - started
        self.assertEqual(len(price_rows(price_list)), count + 1 + 2000)

        outcomes = set()
        checked_backups = set()
        for step in range(1, 13):
            price_list.write_bytes(original)
            process = subprocess.Popen(ws.command(), stdin=subprocess.PIPE, stdout=subprocess.DEVNULL,
                                       stderr=subprocess.DEVNULL, env=env, cwd=ws.elsewhere)
            process.stdin.write(b"2\nkc3\nx")
            process.stdin.flush()
            time.sleep(duration * step / 10)
            ws.end(process)
            process.stdin.close()
            self.assertEqual(processes_running(ws.exe), [], "the killed program still runs")

            rows = price_rows(price_list)
            self.assertIn(len(rows), (count + 1, count + 1 + 2000), f"kill after {step}/10 of the run")
            self.assertEqual(rows[count], (f"OLD{count - 1:06d}", "M", count - 1))
            outcomes.add(len(rows))
            # A kill may leave a temporary file behind, but never one that passes for a workbook.
            self.assertEqual(workbooks(ws, "Data"), ["ProductPrice.xlsx"])
            for name in set(workbooks(ws, "Data/Backup")) - checked_backups:
                self.assertEqual(len(price_rows(ws.path("Data/Backup", name))), count + 1, name)
                checked_backups.add(name)
        self.assertIn(count + 1, outcomes, "no kill came before the replacement")

    def test_symlinked_list_gets_the_rows_and_stays_a_link(self):
        ws = self.workspace_with_orders({"Orders_111.csv": ("SKU,Size\nB,M\n", 0)})
        real = ws.write_workbook("Lists/My Prices.xlsx", {"Sheet1": [HEADER, ["A", "M", 100]]})
        original = real.read_bytes()
        ws.path("Data").mkdir()
        os.symlink("../Lists/My Prices.xlsx", ws.path("Data/ProductPrice.xlsx"))

        result = ws.run("2\nkc3\nx")
        self.assertTranscriptMatches(result, session(
            export_part("Orders_111.csv", 1, "ProductPrice.xlsx", 1, [("B", "M")], backup="ProductPrice")))
        self.assertTrue(ws.path("Data/ProductPrice.xlsx").is_symlink())
        self.assertEqual(price_rows(real)[1:], [("A", "M", 100), ("B", "M", 0)])
        (backup,) = ws.files("Data/Backup")
        self.assertEqual(ws.path("Data/Backup", backup).read_bytes(), original)
        self.assertEqual(ws.files("Lists"), ["My Prices.xlsx"])
        self.assertEqual(ws.files("Data"), [LOCK, "Backup", "ProductPrice.xlsx"])

    def test_second_copy_waits_then_leaves_a_list_in_use_alone(self):
        ws = self.workspace_with_orders({"Orders_111.csv": ("SKU,Size\nB,M\n", 0)})
        price_list = ws.write_workbook("Data/ProductPrice.xlsx", {"Sheet1": [HEADER, ["A", "M", 100]]})
        original = price_list.read_bytes()
        with open(ws.path("Data", LOCK), "w") as held:
            # Another copy's lock: on Windows a byte-range lock, which wine keeps as a POSIX record lock.
            (fcntl.lockf if WINE else fcntl.flock)(held, fcntl.LOCK_EX)
            started = time.monotonic()
            result = ws.run("2\nkc3\nx")
            waited = time.monotonic() - started
        self.assertTranscript(result, VALIDATED + MENU + TITLE +
                              "The product price file is being updated by another copy of this program, so nothing "
                              "was changed. Run option 2 again when it has finished.\n" + RETURN +
                              "k" + CONTINUE + "c" + MENU + EXIT + "x")
        self.assertGreater(waited, 2)
        self.assertEqual(price_list.read_bytes(), original)
        self.assertFalse(ws.path("Data/Backup").exists())

    def test_list_open_in_a_spreadsheet_program_is_named_and_left_alone(self):
        """Excel's and LibreOffice's owner files beside the list: the update says so and writes
        nothing (no backup, no temporary file); once the list is closed it goes through."""
        for owner in ("~$ProductPrice.xlsx", ".~lock.ProductPrice.xlsx#"):
            with self.subTest(owner=owner):
                ws = self.workspace_with_orders({"Orders_111.csv": ("SKU,Size\nB,M\n", 0)})
                price_list = ws.write_workbook("Data/ProductPrice.xlsx", {"Sheet1": [HEADER, ["A", "M", 100]]})
                original = price_list.read_bytes()
                ws.write_text("Data/" + owner, "user,host\n")
                result = ws.run("2\nkc3\nx")
                self.assertTranscriptMatches(result, session(
                    r".*1\. SKU: B, Size: M\n" + re.escape(RULE) +
                    re.escape("The file 'ProductPrice.xlsx' is open in another program. Close it there and try again.\n"
                              + RETURN)))
                self.assertEqual(price_list.read_bytes(), original)
                self.assertEqual(ws.files("Data"), sorted([LOCK, owner, "ProductPrice.xlsx"]))

                ws.path("Data", owner).unlink()
                result = ws.run("2\nkc3\nx")
                self.assertIn("Successfully added 1 new entries", result.stdout)
                self.assertEqual(price_rows(price_list)[1:], [("A", "M", 100), ("B", "M", 0)])
                self.assertEqual(len(ws.files("Data/Backup")), 1)

    def test_full_disk_is_reported_with_its_reason_and_nothing_is_lost(self):
        """A real ENOSPC from a small tmpfs mounted on Data: the message names the file and says the
        disk is full; the list and the backups are whole; after space is freed the next run works."""
        ws = self.workspace_with_orders({"Orders_111.csv": ("SKU,Size\n" + "".join(f"N{i},M\n" for i in range(3000)), 0)})
        data = ws.path("Data")
        data.mkdir()
        # Room, once the filler is gone, for two backups, the new list and its sheet's scratch data.
        mounted = subprocess.run(["mount", "-t", "tmpfs", "-o", "size=512k", "tmpfs", str(data)],
                                 capture_output=True)
        if mounted.returncode != 0:
            self.skipTest("cannot mount a tmpfs here: " + mounted.stderr.decode(errors="replace").strip())
        self.addCleanup(subprocess.run, ["umount", str(data)], check=True)
        price_list = ws.write_workbook("Data/ProductPrice.xlsx",
                                       {"Sheet1": [HEADER] + [[f"OLD{i}", "M", i] for i in range(3000)]})
        original = price_list.read_bytes()
        # Room for the backup but not for the new list beside it.
        filler = data / "filler"
        free = os.statvfs(data).f_bavail * os.statvfs(data).f_frsize
        filler.write_bytes(b"\0" * (free - len(original) - 8192))

        result = ws.run("2\nkc3\nx")
        message = re.search(r"An error occurred while updating the product price list: (.*)\n", result.stdout)
        self.assertIsNotNone(message, result.stdout)
        self.assertRegex(message.group(1),
                         r"^Could not write the file '" + re.escape(str(data)) +
                         r"/(ProductPrice|Backup/ProductPrice_\d{8}_\d{6})\.xlsx': " + DISK_FULL + "$")
        self.assertNotIn("Successfully added", result.stdout)
        self.assertEqual(price_list.read_bytes(), original)
        for name in workbooks(ws, "Data/Backup"):
            self.assertEqual(ws.path("Data/Backup", name).read_bytes(), original)
        self.assertEqual([name for name in ws.files("Data") if name.startswith(".") and name != LOCK], [])

        filler.unlink()
        result = ws.run("2\nkc3\nx")
        self.assertIn("Successfully added 3000 new entries", result.stdout)
        self.assertEqual(len(price_rows(price_list)), 6001)

    def test_failed_updates_keep_no_backup_of_the_unchanged_list(self):
        # A SKU longer than a cell may hold: the new list cannot be written, at every attempt.
        ws = self.workspace_with_orders({"Orders_111.csv": ("SKU,Size\n" + "S" * 32768 + ",M\n", 0)})
        price_list = ws.write_workbook("Data/ProductPrice.xlsx", {"Sheet1": [HEADER, ["A", "M", 100]]})
        original = price_list.read_bytes()
        result = ws.run("2\nkc2\nkc3\nx")
        self.assertEqual(result.stdout.count("An error occurred while updating the product price list: "), 2)
        self.assertEqual(price_list.read_bytes(), original)
        self.assertEqual(workbooks(ws, "Data/Backup"), [])

    def test_lock_file_that_is_a_link_is_not_followed(self):
        ws = self.workspace_with_orders({"Orders_111.csv": ("SKU,Size\nB,M\n", 0)})
        price_list = ws.write_workbook("Data/ProductPrice.xlsx", {"Sheet1": [HEADER, ["A", "M", 100]]})
        original = price_list.read_bytes()
        os.symlink("../Elsewhere/planted", ws.path("Data", LOCK))
        ws.path("Elsewhere").mkdir()
        result = ws.run("2\nkc3\nx")
        self.assertTranscript(result, VALIDATED + MENU + TITLE +
                              "An error occurred while updating the product price list: Could not open the lock "
                              f"file '{ws.path('Data', LOCK)}': it is a symbolic link, which is not followed; delete "
                              "it and try again\n" + RETURN + "k" + CONTINUE + "c" + MENU + EXIT + "x")
        self.assertEqual(ws.files("Elsewhere"), [])
        self.assertEqual(price_list.read_bytes(), original)


if __name__ == "__main__":
    unittest.main()
