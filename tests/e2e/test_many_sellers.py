"""Many sellers at once: twelve generated seller folders (one with products missing from its price
list, one without statements) run through GNU parallel, four at a time, with a job log. Each good
folder's report is the one its own single run writes, the two bad ones end with status 1 and their
message, and no run touches another folder's files."""

import csv
import shutil
import subprocess
import sys
import unittest
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))

from command_line import END, START, generate, report_cells, run_command, the_report, tree  # noqa: E402
from harness import WINE, TranscriptTestCase  # noqa: E402

SELLERS = 12
UNPRICED, NO_STATEMENTS = "seller04", "seller09"


class ManySellersTest(TranscriptTestCase):
    def test_twelve_sellers_through_gnu_parallel(self):
        if WINE:
            self.skipTest("the batch runs the Linux build; the Windows equivalent is a PowerShell loop")
        parallel = shutil.which("parallel")
        self.assertIsNotNone(parallel, "GNU parallel is missing (bootstrap.sh installs it)")
        ws = self.workspace()
        sellers = ws.root / "sellers"
        singles = ws.root / "singles"
        for number in range(1, SELLERS + 1):
            name = f"seller{number:02}"
            folder = generate(sellers / name, "--seed", str(number),
                              *(("--unpriced", "2") if name == UNPRICED else ()))
            if name == NO_STATEMENTS:
                for statement in (folder / "Input" / "Payment Files").iterdir():
                    statement.unlink()
            shutil.copytree(folder, singles / name)
        folders = sorted(sellers.iterdir())
        before = {folder.name: tree(folder) for folder in folders}
        results = ws.root / "results"
        results.mkdir()

        joblog = ws.root / "jobs.log"
        done = subprocess.run(
            [parallel, "--will-cite", "-j4", "--joblog", str(joblog),
             str(ws.exe), "compute", "--from", START, "--to", END, "--folder", "{}", ">", f"{results}/{{/}}.out",
             "2>&1", ":::", *(str(folder) for folder in folders)],
            capture_output=True, text=True, timeout=600, cwd=ws.elsewhere)
        # parallel's own status is the number of failed jobs: the two bad folders.
        self.assertEqual(done.returncode, 2, done.stderr)

        with open(joblog, newline="") as log:
            jobs = list(csv.DictReader(log, delimiter="\t"))
        self.assertEqual(len(jobs), SELLERS)
        statuses = {Path(job["Command"].split(" --folder ")[1].split(" ")[0]).name: int(job["Exitval"])
                    for job in jobs}
        self.assertEqual(statuses, {folder.name: 1 if folder.name in (UNPRICED, NO_STATEMENTS) else 0
                                    for folder in folders})

        out = {folder.name: (results / (folder.name + ".out")).read_text() for folder in folders}
        self.assertIn("\nPlease update the product price list as 2 SKU/size combinations are not in the price "
                      "list:\n", out[UNPRICED])
        self.assertTrue(out[NO_STATEMENTS].endswith(
            "Error validating input files: No payment files found in Input/Payment Files directory.\n"),
            out[NO_STATEMENTS])

        self.assertEqual(sorted(p.name for p in sellers.iterdir()), sorted(before))
        for folder in folders:
            with self.subTest(seller=folder.name):
                after = tree(folder)
                if folder.name == NO_STATEMENTS:
                    # The failed start-up check goes to its own folder's error log, as in the menu.
                    self.assertIn("[ValidateInputFiles] InvalidOperationException: No payment files found",
                                  (folder / "Auth" / "log.txt").read_text())
                    del after["Auth/log.txt"]
                if folder.name in (UNPRICED, NO_STATEMENTS):
                    self.assertEqual(after, before[folder.name])
                    continue
                report = the_report(folder)
                self.assertIn(f"_{START}_to_{END}_", report.name)
                # Its own inputs untouched, its one report added, nothing else.
                self.assertEqual({name: value for name, value in after.items()
                                  if name != str(report.relative_to(folder))}, before[folder.name])
                self.assertIn(f"Report exported to: {report}\n", out[folder.name])
                single = run_command(ws, "compute", "--from", START, "--to", END, "--folder",
                                     singles / folder.name)
                self.assertEqual(single.status, 0, single)
                self.assertEqual(report_cells(report), report_cells(the_report(singles / folder.name)))


if __name__ == "__main__":
    unittest.main()
