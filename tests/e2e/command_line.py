"""Helpers for the tests of the command forms: running the program with arguments and no input,
generating sample workspaces, and reading what a run left behind (report cells, files)."""

import hashlib
import os
import re
import shutil
import subprocess
import tempfile
from pathlib import Path

from harness import Result
from test_sample_data import generator

# Every sample workspace is generated for the same days, so its runs are the same on every day.
END = "2026-06-30"
START = "2026-05-02"
REPORT_STAMP = re.compile(r"\(\d{8}_\d{6}\)\.xlsx")
BACKUP_STAMP = re.compile(r"_\d{8}_\d{6}\.xlsx")
LOG_STAMP = re.compile(r"^\[\d{4}-\d\d-\d\d \d\d:\d\d:\d\d\] ", re.MULTILINE)
USAGE_FIRST_LINE = "Usage:\n"


def native(ws, path):
    """``path`` as the program takes it on the command line: under wine, on drive Z:."""
    return "Z:" + str(path).replace("/", "\\") if ws.wine else str(path)


def run_command(ws, *arguments, timeout=300):
    """Runs the workspace's program with ``arguments``, standard input closed; returns a Result."""
    done = subprocess.run(ws.command() + [str(a) for a in arguments], stdin=subprocess.DEVNULL,
                          capture_output=True, env=ws.environment(), cwd=ws.elsewhere, timeout=timeout)
    return Result(ws.normalised(done.stdout.decode("utf-8", "replace")),
                  ws.normalised(done.stderr.decode("utf-8", "replace")), done.returncode)


def generate(folder, *options):
    """A sample workspace for seller 458721 in the new folder ``folder``."""
    done = subprocess.run([str(generator()), str(folder), "--orders", "400", "--end", END, *options],
                          capture_output=True, text=True, timeout=120)
    if done.returncode != 0:
        raise AssertionError(f"generate_sample_data failed: {done.stderr}")
    return folder


def temporary_folder(test):
    folder = Path(tempfile.mkdtemp(prefix="vendaro-cli-"))
    test.addCleanup(shutil.rmtree, folder, True)
    return folder


def report_cells(path):
    """Every sheet's rows of values, by sheet name, in tab order."""
    import openpyxl
    book = openpyxl.load_workbook(path)
    try:
        return [(sheet.title, list(sheet.values)) for sheet in book.worksheets]
    finally:
        book.close()


def the_report(folder):
    """The one report in ``folder``/Output."""
    reports = sorted((Path(folder) / "Output").glob("VendaroProfitReport_*.xlsx"))
    if len(reports) != 1:
        raise AssertionError(f"expected one report in {folder}/Output, found {[r.name for r in reports]}")
    return reports[0]


def tree(folder):
    """Every file under ``folder``: relative path -> (size, modification time in ns, SHA-256)."""
    found = {}
    for root, _, names in os.walk(folder):
        for name in names:
            path = Path(root, name)
            stat = path.stat()
            found[str(path.relative_to(folder))] = (stat.st_size, stat.st_mtime_ns,
                                                    hashlib.sha256(path.read_bytes()).hexdigest())
    return found


def masked(text, base):
    """A transcript or log with the base folder, the report's and the backup's time stamps and the
    log's times masked."""
    text = BACKUP_STAMP.sub("_(time).xlsx", REPORT_STAMP.sub("(time).xlsx", text.replace(str(base), "<base>")))
    return LOG_STAMP.sub("[time] ", text)
