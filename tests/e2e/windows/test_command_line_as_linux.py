"""The Windows build's compute command, given a folder whose name is not ASCII (so its arguments
must come from the wide command line), or one whose path is longer than Windows' 260 characters,
writes the same report as the Linux build's on the same generated workspace: the same transcript
once paths and line ends are normalised, the same cells, and every part the same bytes except the
time of writing."""

import os
import shutil
import sys
import unittest
import zipfile
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent.parent))

from command_line import END, START, generate, masked, native, run_command, temporary_folder, the_report  # noqa: E402
from harness import WINE, TranscriptTestCase, Workspace  # noqa: E402
from test_same_run_as_linux import cells  # noqa: E402

FOLDER = "Caf\u00e9 \u0928\u092e\u0938\u094d\u0924\u0947 seller"  # Latin, Devanagari and a space
# A seller's OneDrive documents, three folders deep: with the marketplace's long file names (and the
# temporary names the program writes under) every path in it is over 260 characters.
DEEP_FOLDER = "/".join(["OneDrive - Vendaro Seller 458721 Private Limited", "Documents",
                         " ".join(["Marketplace statements"] * 4), " ".join(["Vendaro payments and orders June"] * 4)])


class CommandLineAsLinuxTest(TranscriptTestCase):
    def setUp(self):
        super().setUp()
        self.linux_exe = self.windows_test_file("VENDARO_LINUX_EXE", "the Linux one")

    def run_on(self, sample, exe, wine, name=FOLDER):
        ws = Workspace(exe, wine)
        self.addCleanup(ws.cleanup)
        folder = ws.root / name
        shutil.copytree(sample, folder)
        result = run_command(ws, "compute", "--from", START, "--to", END, "--folder", native(ws, folder))
        self.assertEqual(result.status, 0, result)
        self.assertEqual(ws.files(""), [ws.exe.name])
        return masked(result.stdout, folder), the_report(folder)

    def test_compute_in_a_folder_named_in_unicode_writes_the_same_report(self):
        sample = generate(temporary_folder(self) / "seller")
        linux, linux_report = self.run_on(sample, self.linux_exe, "")
        windows, windows_report = self.run_on(sample, os.environ["VENDARO_EXE"], WINE)
        self.assertEqual(windows, linux)
        self.assertEqual(cells(windows_report), cells(linux_report))
        self.assertSameReportParts(windows_report, linux_report)

    def test_compute_in_a_folder_deeper_than_max_path_reads_every_file(self):
        sample = generate(temporary_folder(self) / "seller")
        # One statement comes zipped, as the marketplace sends them: unpacked, read and deleted.
        payments = sample / "Input" / "Payment Files"
        statement = sorted(payments.glob("*.xlsx"))[0]
        with zipfile.ZipFile(payments / (statement.stem + ".zip"), "w", zipfile.ZIP_DEFLATED) as archive:
            archive.write(statement, statement.name)
        statement.unlink()
        linux, linux_report = self.run_on(sample, self.linux_exe, "", DEEP_FOLDER)
        windows, windows_report = self.run_on(sample, os.environ["VENDARO_EXE"], WINE, DEEP_FOLDER)
        self.assertGreater(len(str(windows_report.parent)), 300)
        self.assertIn("Extracted: " + statement.name, windows)
        self.assertEqual(windows, linux)
        self.assertEqual(cells(windows_report), cells(linux_report))
        self.assertSameReportParts(windows_report, linux_report)


if __name__ == "__main__":
    unittest.main()
