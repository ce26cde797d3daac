"""The command forms: compute and update-prices do what menu options 1 and 2 do on a copy of the
same workspace (the same lines but the menu's own, the same report cells, price list and log), each
exit status has its case, --summary holds the console table's figures exactly, and a usage error
changes no file."""

import decimal
import fcntl
import json
import re
import shutil
import sys
import unittest
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))

from command_line import (END, START, generate, masked, native, report_cells, run_command,  # noqa: E402
                          temporary_folder, the_report, tree)
from harness import MENU, VALIDATED, WINE, TranscriptTestCase  # noqa: E402

COMPUTE_TITLE = "=== Compute Profit ===\n"
UPDATE_TITLE = "=== Update Product Price List ===\n"
DATE_PROMPTS = "Enter Start Date (yyyy-MM-dd): Enter End Date (yyyy-MM-dd): "
RETURN = "Press any key to return to the main menu.\n"
DONE = "\nDone.\n"


class CommandLineTest(TranscriptTestCase):
    def sample(self, *options):
        return generate(temporary_folder(self) / "seller", *options)

    def menu_run(self, sample, script):
        """Runs the menu on a copy of ``sample`` beside the program; the workspace and the result."""
        ws = self.workspace()
        shutil.copytree(sample, ws.base, dirs_exist_ok=True)
        return ws, ws.run(script, timeout=300)

    def command_run(self, sample, *arguments):
        """Runs a command on a copy of ``sample`` in a folder of its own (--folder); the workspace,
        the folder and the result."""
        ws = self.workspace()
        folder = ws.root / "seller"
        shutil.copytree(sample, folder)
        return ws, folder, run_command(ws, *arguments, "--folder", native(ws, folder))

    def test_compute_prints_the_menu_runs_lines_and_writes_the_same_report(self):
        sample = self.sample()
        menu_ws, menu = self.menu_run(sample, f"1\n{START}\n{END}\nkk3\nk")
        ws, folder, command = self.command_run(sample, "compute", "--from", START, "--to", END)
        self.assertEqual(command.status, 0, command.stderr)
        if not WINE:  # wine may say things of its own there
            self.assertEqual(command.stderr, "")

        prefix = VALIDATED + MENU + COMPUTE_TITLE + DATE_PROMPTS
        self.assertTrue(menu.stdout.startswith(prefix), menu.stdout[:400])
        operation = menu.stdout[len(prefix):menu.stdout.index(DONE) + len(DONE)]
        self.assertEqual(masked(command.stdout, folder),
                         masked(VALIDATED + COMPUTE_TITLE + operation, menu_ws.base))
        self.assertEqual(report_cells(the_report(folder)), report_cells(the_report(menu_ws.base)))
        # Nothing appears beside the program: the workspace is the folder named.
        self.assertEqual(ws.files(""), [ws.exe.name])
        self.assertFalse((folder / "Auth").exists())
        self.assertFalse(menu_ws.path("Auth").exists())

    def test_a_later_first_day_is_swapped_as_in_the_menu(self):
        sample = self.sample()
        _, folder, command = self.command_run(sample, "compute", "--from", END, "--to", START)
        self.assertEqual(command.status, 0, command.stderr)
        self.assertIn(COMPUTE_TITLE + "End date is before start date. Swapping.\n", command.stdout)
        self.assertIn(f"VendaroProfitReport_{START}_to_{END}_", the_report(folder).name)

    def test_update_prices_adds_the_same_products_and_keeps_the_same_backup(self):
        sample = self.sample("--unpriced", "5")
        menu_ws, menu = self.menu_run(sample, "2\nkk3\nk")
        _, folder, command = self.command_run(sample, "update-prices")
        self.assertEqual(command.status, 0, command.stderr)

        prefix = VALIDATED + MENU + UPDATE_TITLE
        self.assertTrue(menu.stdout.startswith(prefix), menu.stdout[:400])
        operation = menu.stdout[len(prefix):menu.stdout.index("\n\nPress any key to continue...\n")]
        # The key press the last export's message waits for, if it waits (the echoed key).
        operation = operation.removesuffix(RETURN + "k") + RETURN if operation.endswith(RETURN + "k") else operation
        self.assertIn("Successfully added 5 new entries", operation)
        self.assertEqual(masked(command.stdout, folder),
                         masked(VALIDATED + UPDATE_TITLE + operation.replace(RETURN, ""), menu_ws.base))
        self.assertEqual(report_cells(folder / "Data" / "ProductPrice.xlsx"),
                         report_cells(menu_ws.path("Data", "ProductPrice.xlsx")))
        [backup] = (folder / "Data" / "Backup").iterdir()
        [menu_backup] = menu_ws.path("Data", "Backup").iterdir()
        self.assertEqual(backup.read_bytes(), menu_backup.read_bytes())

    def test_each_exit_status(self):
        def no_statements(folder):
            shutil.rmtree(folder / "Input" / "Payment Files")

        def no_price_list(folder):
            (folder / "Data" / "ProductPrice.xlsx").unlink()

        def damaged_statement(folder):
            [statement, *_] = sorted((folder / "Input" / "Payment Files").iterdir())
            statement.write_text("not a workbook")

        def empty(folder):
            shutil.rmtree(folder)
            folder.mkdir()

        compute = ("compute", "--from", START, "--to", END)
        # name, generator options, change to the workspace, arguments, status, the output's end
        # (a regular expression), whether the menu writes the same log entries
        cases = [
            ("report written", (), None, compute, 0, re.escape(DONE), False),
            ("nothing to add", (), None, ("update-prices",), 0,
             re.escape("No new SKU/Size combinations found that need to be added to the product price list.\n"),
             False),
            ("start-up check failed", (), empty, compute, 1,
             re.escape("Error validating input files: No order files found in Input/Order Files directory.\n"),
             True),
            ("no statements", (), no_statements, ("update-prices",), 1,
             re.escape("Error validating input files: No payment files found in Input/Payment Files directory.\n"),
             True),
            ("no price list", (), no_price_list, compute, 1,
             re.escape("No Product Price .xlsx found in Data folder.\n"), False),
            ("prices missing", ("--unpriced", "3"), None, compute, 1,
             r"Please update the product price list as 3 SKU/size combinations are not in the price list:\n"
             r"(  - [^\n]+\n){3}", False),
            ("unexpected error", (), damaged_statement, compute, 3,
             r"An unexpected error occurred: [^\n]+\n", True),
        ]
        for name, options, change, arguments, status, ending, same_log in cases:
            with self.subTest(name):
                sample = self.sample(*options)
                if change:
                    change(sample)
                _, folder, result = self.command_run(sample, *arguments)
                self.assertEqual(result.status, status, result)
                self.assertRegex(result.stdout, "(?s)" + ending + r"\Z")
                self.assertNotIn("Press any key", result.stdout)
                if same_log:
                    script = f"1\n{START}\n{END}\nk" if arguments == compute else "2\nk"
                    menu_ws, _ = self.menu_run(sample, script)
                    self.assertEqual(masked((folder / "Auth" / "log.txt").read_text(), folder),
                                     masked(menu_ws.read_text("Auth/log.txt"), menu_ws.base))
                else:
                    self.assertFalse((folder / "Auth").exists())

    def test_a_price_list_in_use_stops_with_status_1(self):
        ws = self.workspace()
        folder = ws.root / "seller"
        generate(folder)
        original = (folder / "Data" / "ProductPrice.xlsx").read_bytes()
        with open(folder / "Data" / ".PriceList.lock", "w") as held:
            # Another copy's lock: on Windows a byte-range lock, which wine keeps as a POSIX record lock.
            (fcntl.lockf if WINE else fcntl.flock)(held, fcntl.LOCK_EX)
            result = run_command(ws, "update-prices", "--folder", native(ws, folder))
        self.assertEqual(result.status, 1, result)
        self.assertTrue(result.stdout.endswith(
            "The product price file is being updated by another copy of this program, so nothing was changed. "
            "Run option 2 again when it has finished.\n"), result.stdout)
        self.assertEqual((folder / "Data" / "ProductPrice.xlsx").read_bytes(), original)

    def test_usage_errors_say_what_is_wrong_and_change_no_file(self):
        ws = self.workspace()
        folder = ws.root / "seller"
        generate(folder, "--unpriced", "2")
        missing = ws.root / "no such folder"
        cases = [
            (("calculate",), "unknown command 'calculate'"),
            (("compute", "--to", END), "compute needs --from yyyy-MM-dd"),
            (("compute", "--from", "30-06-2026", "--to", END),
             "option --from: '30-06-2026' is not a date of the form yyyy-MM-dd"),
            (("compute", "--from", START, "--to", END, "--days", "2"), "unknown option '--days' for compute"),
            (("update-prices", "--summary", "s.json"), "unknown option '--summary' for update-prices"),
            (("update-prices", "--folder", native(ws, missing)), "no such folder: " + native(ws, missing)),
            (("compute", "--from", START, "--to", END, "--summary", native(ws, missing / "s.json")),
             "no such folder for the summary: " + native(ws, missing)),
        ]
        for arguments, message in cases:
            with self.subTest(arguments=arguments):
                before = tree(ws.root)
                full = list(arguments)
                if "--folder" not in full and full[0] != "calculate":
                    full += ["--folder", native(ws, folder)]
                result = run_command(ws, *full)
                self.assertEqual(result.status, 2, result)
                self.assertEqual(result.stdout, "")
                first, rest = result.stderr.split("\n", 1)
                self.assertEqual(first, "VendaroCalculator: " + ws.normalised(message))
                self.assertTrue(rest.startswith("Usage:\n  VendaroCalculator "), rest)
                self.assertEqual(tree(ws.root), before)
                self.assertFalse(missing.exists())

    def test_summary_holds_the_tables_figures_exactly(self):
        ws = self.workspace()
        folder = ws.root / "seller"
        generate(folder)
        summary = ws.root / "summaries" / "458721.json"
        summary.parent.mkdir()
        result = run_command(ws, "compute", "--from", START, "--to", END, "--folder", native(ws, folder),
                             "--summary", native(ws, summary))
        self.assertEqual(result.status, 0, result)
        self.assertEqual(sorted(p.name for p in summary.parent.iterdir()), [summary.name])
        data = json.loads(summary.read_text(encoding="utf-8"), parse_float=decimal.Decimal)

        self.assertEqual((data["seller"], data["from"], data["to"]), ("458721", START, END))
        reported = re.search(r"\nReport exported to: ([^\n]+)\n", result.stdout).group(1)
        self.assertEqual(ws.normalised(data["report"]), reported)
        self.assertEqual(Path(reported), the_report(folder))

        table = [line for line in result.stdout.split("\n") if line.startswith("| ")][1:]
        rows = [[cell.strip() for cell in line.strip("| ").split(" | ")] for line in table]
        self.assertEqual(len(rows), len(data["groups"]) + 1)
        self.assertGreater(len(data["groups"]), 3)
        for row, group in zip(rows, data["groups"] + [dict(data["total"], status="Grand Total")]):
            with self.subTest(row=row):
                self.assertEqual(row[0], group["status"])
                self.assertEqual(int(row[1]), group["orders"])
                for cell, key in zip(row[2:], ("settlement", "productCost", "profit")):
                    exact = group[key]
                    # Exact decimal texts: strings, never JSON numbers.
                    self.assertIsInstance(exact, str)
                    self.assertRegex(exact, r"^-?\d+(\.\d+)?$")
                    shown = decimal.Decimal(exact).quantize(decimal.Decimal("0.01"), decimal.ROUND_HALF_UP)
                    self.assertEqual(cell, f"Rs. {shown:,.2f}")
        self.assertEqual(data["groups"][-1]["status"], "Ads Cost")
        total = sum(decimal.Decimal(g["profit"]) for g in data["groups"])
        self.assertEqual(total, decimal.Decimal(data["total"]["profit"]))

    def test_help_and_version(self):
        ws = self.workspace()
        result = run_command(ws, "--help")
        self.assertEqual(result.status, 0, result)
        for part in ("compute --from yyyy-MM-dd --to yyyy-MM-dd", "update-prices", "--folder DIR",
                     "--summary FILE", "Exit status:", "Example:"):
            self.assertIn(part, result.stdout)
        result = run_command(ws, "--version")
        self.assertEqual(result.status, 0, result)
        self.assertRegex(result.stdout, r"\AVendaroCalculator \d+\.\d+\.\d+\n\Z")
        self.assertEqual(ws.files(""), [ws.exe.name])


if __name__ == "__main__":
    unittest.main()
