"""The Windows build under wine and the Linux build, each given the same generated sample
workspace, run menu option 1 over the whole range alike: the transcripts are equal once line ends,
drive paths and the report's time stamp are normalised, every cell of every sheet of the report
reads the same in openpyxl, and every part of the report is the same bytes, except the time of
writing in the document properties.

VENDARO_EXE is the Windows executable, VENDARO_WINE the wine loader, VENDARO_LINUX_EXE the Linux
executable of the same tree, VENDARO_TOOLS the Linux tools (generate_sample_data)."""

import os
import re
import shutil
import subprocess
import sys
import tempfile
import unittest
import zipfile
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent.parent))

from harness import WINE, WRITING_TIME, WRITING_TIME_PART, TranscriptTestCase, Workspace  # noqa: E402
from test_sample_data import generator  # noqa: E402

START, END = "2026-05-02", "2026-06-30"
SCRIPT = f"1\n{START}\n{END}\nkk3\nk"
REPORT_STAMP = re.compile(r"\(\d{8}_\d{6}\)\.xlsx")


def cells(path):
    """Every sheet's rows of values, by sheet name, in tab order."""
    import openpyxl
    book = openpyxl.load_workbook(path)
    return [(sheet.title, list(sheet.values)) for sheet in book.worksheets]


class SameRunAsLinuxTest(TranscriptTestCase):
    def setUp(self):
        super().setUp()
        self.linux_exe = self.windows_test_file("VENDARO_LINUX_EXE", "the Linux one")

    def sample(self, *options):
        folder = Path(tempfile.mkdtemp(prefix="vendaro-sample-")) / "data"
        self.addCleanup(shutil.rmtree, folder.parent, True)
        done = subprocess.run([str(generator()), str(folder), "--orders", "1000", "--end", END, *options],
                              capture_output=True, text=True, timeout=120)
        self.assertEqual(done.returncode, 0, done.stderr)
        return folder

    def run_on(self, sample, exe, wine, lang):
        """The normalised transcript and the report of one run on a copy of ``sample``."""
        ws = Workspace(exe, wine)
        self.addCleanup(ws.cleanup)
        shutil.copytree(sample, ws.base, dirs_exist_ok=True)
        result = ws.run(SCRIPT, lang=lang, timeout=300)
        self.assertEqual(result.status, 0, result.stderr)
        self.assertIn("Report exported to: ", result.stdout)
        [report] = ws.files("Output")
        return REPORT_STAMP.sub("(time).xlsx", result.stdout.replace(str(ws.base), "<base>")), ws.path("Output", report)

    def test_option_1_gives_the_same_transcript_cells_and_parts(self):
        for options, lang in (((), "C.UTF-8"), (("--date-cells",), "de_DE.UTF-8")):
            with self.subTest(options=options, lang=lang):
                sample = self.sample(*options)
                linux, linux_report = self.run_on(sample, self.linux_exe, "", lang)
                windows, windows_report = self.run_on(sample, os.environ["VENDARO_EXE"], WINE, lang)
                self.assertEqual(windows, linux)
                self.assertEqual(cells(windows_report), cells(linux_report))
                # Created and modified: the time of writing, and nothing else, differs.
                for report in (linux_report, windows_report):
                    with zipfile.ZipFile(report) as book:
                        self.assertEqual(len(WRITING_TIME.findall(book.read(WRITING_TIME_PART))), 2, report)
                self.assertSameReportParts(windows_report, linux_report)


if __name__ == "__main__":
    unittest.main()
