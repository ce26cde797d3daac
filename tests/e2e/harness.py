"""Shared helpers for the end-to-end tests: the real executable, a private base directory, a
piped console script and a comparison of the whole transcript.

Typical use::

    import unittest
    from harness import Workspace, TranscriptTestCase, MENU, VALIDATED

    class ExitTest(TranscriptTestCase):
        def test_exit(self):
            ws = self.workspace()                       # removed again after the test
            ws.write_text("Input/Order Files/Orders_111.csv", "...")
            ws.write_workbook("Input/Payment Files/111_pay.xlsx",
                              {"Order Payments": [["Sub Order No", ...], [...]]})
            result = ws.run("3\\nx")                     # stdin script; LANG=LC_ALL=C.UTF-8
            self.assertTranscript(result, VALIDATED + MENU + "\\nPress any key to exit.\\nx")

    if __name__ == "__main__":
        unittest.main()

What it offers:

- ``Workspace``: a temporary base directory holding a copy of the executable named by the
  environment variable VENDARO_EXE (ctest sets it). When VENDARO_WINE names a wine loader (the
  Windows cross build's tests set it), the executable is the Windows one and runs under it.
  ``path()`` names files in it; ``write_text``, ``write_bytes``, ``write_workbook`` (openpyxl) and
  ``write_zip`` (zipfile) create input files, making missing folders; ``read_text`` and ``files``
  look at what the program left behind.
- ``Workspace.run(script, lang=..., timeout=...)`` starts the copy with ``script`` on stdin (a
  pipe), LANG and LC_ALL set to ``lang`` (default "C.UTF-8"), TZ=UTC, and a working directory
  that is NOT the base directory (the program must find its folders beside the executable).
  It returns a ``Result`` with ``stdout``, ``stderr`` (decoded as UTF-8) and ``status``; a run
  that outlives the timeout fails the test with what it printed so far. Under wine, stdout and
  stderr come back as the Linux build prints them: line ends LF, and paths on drive Z: (wine's
  view of /) as POSIX paths (``normalised``).
- Tests that start the program themselves use ``command()``, ``environment()`` and
  ``normalised()``, and end it with ``end(process)``, which also ends anything still running from
  this workspace's copy.
- ``NOT_UNDER_WINE`` lists the tests that cannot mean anything under wine, each with its reason;
  ``TranscriptTestCase`` skips them there.
- ``TranscriptTestCase.assertTranscript(result, expected)``: the whole stdout must equal
  ``expected`` and the exit status must be 0; on a mismatch the failure shows a line diff with
  visible line ends. ``assertTranscriptMatches`` does the same with a regular expression for
  transcripts that hold times or generated names.
- Console texts every test needs: ``MENU`` (banner, options and prompt), ``VALIDATED`` (the start-up
  success line), ``CONTINUE`` (the pause after an operation, without the echoed key), ``EXIT``.

Only the standard library and openpyxl (python3-openpyxl) are used.
"""

import difflib
import io
import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import unittest
import zipfile
from pathlib import Path

EXE_NAME = "VendaroCalculator"
# The wine loader that runs the Windows build's executable; empty for the Linux build.
WINE = os.environ.get("VENDARO_WINE", "")
# What wine needs from the caller's environment to find its prefix (and stay quiet).
WINE_VARIABLES = ("WINEPREFIX", "WINEDEBUG", "WINESERVER", "WINELOADER")

# Tests that cannot mean anything under wine, by test id prefix, with the reason.
NOT_UNDER_WINE = {
    # Tried: wine puts its own console (conhost.exe --unix) between the program and a terminal. It
    # owns the terminal's modes and redraws its screen buffer there character by character, so
    # neither the program's bytes nor its terminal settings reach the terminal.
    "test_terminal.TerminalTest": "on a terminal, wine's console stands between the program and the terminal",
    "test_terminal_progress.TerminalProgressTest":
        "on a terminal, wine's console stands between the program and the terminal",
    "test_price_list_update.PriceListUpdateTest.test_symlinked_list_gets_the_rows_and_stays_a_link":
        "wine shows a Windows program a POSIX symbolic link as the plain file it points to",
    "test_price_list_update.PriceListUpdateTest.test_lock_file_that_is_a_link_is_not_followed":
        "wine shows a Windows program a POSIX symbolic link as the plain file it points to",
    "test_startup.StartupTest.test_a_statement_that_cannot_be_examined_stops_the_check_and_the_log_names_it":
        "wine shows a Windows program a POSIX symbolic link as the plain file it points to",
}
# The reason the program gives for a full disk, as a regular expression. Wine's C library fails a
# write that the disk cut short with "Invalid argument" and no Windows error (where Windows fails
# it as a full disk), so under wine only the file named is checked.
DISK_FULL = r"[^\n']+" if WINE else re.escape("No space left on device")

MENU = ("=== VendaroCalculator ===\n"
        "1. Compute profit\n"
        "2. Update Product Price List\n"
        "3. Exit\n"
        "Select an option: ")
VALIDATED = "Input files validated successfully.\n"
# Printed after every operation: an empty line, then a text that begins with a line break.
CONTINUE = "\n\nPress any key to continue...\n"
EXIT = "\nPress any key to exit.\n"
INVALID = "Invalid option. Press any key to try again.\n"
# The report's document properties give the time it was written, created and modified alike: the
# one part in which two writings of the same report differ.
WRITING_TIME_PART = "docProps/core.xml"
WRITING_TIME = re.compile(rb"\d{4}-\d\d-\d\dT\d\d:\d\d:\d\dZ")


def report_parts(path):
    """Every part of the workbook at ``path``, {name: bytes}, with the writing time masked, in
    archive order."""
    with zipfile.ZipFile(path) as book:
        parts = {name: book.read(name) for name in book.namelist()}
    if WRITING_TIME_PART in parts:
        parts[WRITING_TIME_PART] = WRITING_TIME.sub(b"(time)", parts[WRITING_TIME_PART])
    return parts


class Result:
    """What one run of the program produced."""

    def __init__(self, stdout, stderr, status):
        self.stdout = stdout
        self.stderr = stderr
        self.status = status

    def __repr__(self):
        return f"Result(status={self.status!r}, stdout={self.stdout!r}, stderr={self.stderr!r})"


class Workspace:
    """A temporary base directory with a copy of the executable in it."""

    def __init__(self, exe=None, wine=WINE):
        """A copy of ``exe`` (default: VENDARO_EXE), run under the wine loader ``wine`` when given."""
        exe = exe or os.environ.get("VENDARO_EXE")
        if not exe or not os.path.isfile(exe):
            raise unittest.SkipTest("VENDARO_EXE does not name the built program")
        self.wine = wine
        # Resolved, so that paths match those the program prints (it finds itself through /proc).
        self.root = Path(tempfile.mkdtemp(prefix="vendaro-e2e-")).resolve()
        self.base = self.root / "base"
        self.elsewhere = self.root / "cwd"
        self.base.mkdir()
        self.elsewhere.mkdir()
        self.exe = self.base / (EXE_NAME + (".exe" if wine else ""))
        shutil.copy2(exe, self.exe)

    def cleanup(self):
        shutil.rmtree(self.root, ignore_errors=True)

    def path(self, *parts):
        """A path under the base directory ("Input/Order Files", "x.csv" ...)."""
        return self.base.joinpath(*parts)

    def _prepare(self, relative):
        target = self.path(relative)
        target.parent.mkdir(parents=True, exist_ok=True)
        return target

    def write_bytes(self, relative, data):
        target = self._prepare(relative)
        target.write_bytes(data)
        return target

    def write_text(self, relative, text, encoding="utf-8"):
        return self.write_bytes(relative, text.encode(encoding))

    def write_workbook(self, relative, sheets):
        """Writes an xlsx file; ``sheets`` maps sheet names to lists of rows (lists of cell values),
        in order. Returns the path."""
        return self.write_bytes(relative, workbook_bytes(sheets))

    def write_zip(self, relative, entries, compression=zipfile.ZIP_DEFLATED):
        """Writes a ZIP archive; ``entries`` is a list of (name, bytes) pairs, in archive order
        (a name ending in "/" makes a folder entry). Returns the path."""
        return self.write_bytes(relative, zip_bytes(entries, compression))

    def read_text(self, relative):
        return self.path(relative).read_text(encoding="utf-8")

    def files(self, relative):
        """Names of the entries of a folder under the base directory, sorted."""
        return sorted(os.listdir(self.path(relative)))

    def command(self):
        """The command line that starts the copy."""
        return ([self.wine] if self.wine else []) + [str(self.exe)]

    def environment(self, lang="C.UTF-8", extra_env=None):
        """The program's whole environment: LANG and LC_ALL ``lang``, TZ=UTC, HOME the workspace."""
        env = {
            "PATH": os.environ.get("PATH", "/usr/bin:/bin"),
            "HOME": str(self.root),
            "LANG": lang,
            "LC_ALL": lang,
            "TZ": "UTC",
        }
        if self.wine:
            env.update({name: os.environ[name] for name in WINE_VARIABLES if name in os.environ})
        if extra_env:
            env.update(extra_env)
        return env

    def normalised(self, text):
        """``text`` as the Linux build prints it: under wine, CR LF as LF and drive Z: paths as POSIX paths."""
        return posix_text(text) if self.wine else text

    def end(self, process):
        """Kills a program started from this workspace and waits for it. Under wine, a Windows
        process can outlive its killed loader in the wineserver, so every process still running
        this workspace's copy (no other test's: the path is unique) is killed too."""
        if process.poll() is None:
            process.kill()
        process.wait()
        if self.wine:
            for pid in processes_running(self.exe):
                try:
                    os.kill(pid, signal.SIGKILL)
                except ProcessLookupError:
                    pass

    def run(self, script, lang="C.UTF-8", timeout=60, extra_env=None, prefix=()):
        """Runs the program with ``script`` (str or bytes) on stdin; returns a Result. ``prefix``
        is a command that starts the program, given the program's command line as its arguments."""
        data = script.encode("utf-8") if isinstance(script, str) else script
        process = subprocess.Popen(list(prefix) + self.command(), stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                   stderr=subprocess.PIPE, env=self.environment(lang, extra_env),
                                   cwd=self.elsewhere)
        try:
            stdout, stderr = process.communicate(data, timeout=timeout)
        except subprocess.TimeoutExpired:
            self.end(process)
            partial = self.normalised(process.communicate()[0].decode("utf-8", "replace"))
            raise AssertionError(f"the program did not end within {timeout} s; it printed:\n{partial}")
        except BaseException:
            self.end(process)
            raise
        return Result(self.normalised(stdout.decode("utf-8", "replace")),
                      self.normalised(stderr.decode("utf-8", "replace")), process.returncode)


# A path on wine's drive Z: (the whole Linux tree), up to the end of its line or a closing quote.
DRIVE_Z_PATH = re.compile(r"\bZ:(\\[^\n'\"]*)")


def posix_text(text):
    """A Windows program's output as a Linux program would print it: LF line ends, and drive Z:
    paths as the POSIX paths they stand for ("Z:\\tmp\\a b\\c.xlsx" is "/tmp/a b/c.xlsx")."""
    text = text.replace("\r\n", "\n")
    return DRIVE_Z_PATH.sub(lambda match: match.group(1).replace("\\", "/"), text)


def processes_running(exe):
    """The ids of the processes whose command line names ``exe``, in its POSIX or Windows form."""
    names = {str(exe).encode(), ("Z:" + str(exe).replace("/", "\\")).encode()}
    found = []
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            arguments = Path("/proc", entry, "cmdline").read_bytes().split(b"\0")
        except OSError:
            continue
        if any(argument in names for argument in arguments):
            found.append(int(entry))
    return found


def workbook_bytes(sheets):
    """The bytes of an xlsx workbook written by openpyxl (see Workspace.write_workbook)."""
    import openpyxl
    book = openpyxl.Workbook()
    book.remove(book.active)
    for name, rows in sheets.items():
        sheet = book.create_sheet(name)
        for row in rows:
            sheet.append(list(row))
    buffer = io.BytesIO()
    book.save(buffer)
    return buffer.getvalue()


def zip_bytes(entries, compression=zipfile.ZIP_DEFLATED):
    """The bytes of a ZIP archive holding ``entries`` (see Workspace.write_zip)."""
    buffer = io.BytesIO()
    with zipfile.ZipFile(buffer, "w", compression) as archive:
        for name, data in entries:
            archive.writestr(name, data)
    return buffer.getvalue()


def _visible(text):
    """Lines with their ends shown ("\\n", "\\r"), ready for a diff."""
    pieces = text.split("\n")
    lines = [piece + "\\n" for piece in pieces[:-1]] + ([pieces[-1]] if pieces[-1] else [])
    return [line.replace("\r", "\\r") + "\n" for line in lines]


class TranscriptTestCase(unittest.TestCase):
    """A TestCase with a workspace factory and whole-transcript assertions."""

    maxDiff = None

    def setUp(self):
        super().setUp()
        if WINE:
            # By file name: a test file run as a script is the module __main__.
            module = Path(sys.modules[type(self).__module__].__file__).stem
            test = f"{module}.{type(self).__qualname__}.{self._testMethodName}"
            for prefix, reason in NOT_UNDER_WINE.items():
                if test == prefix or test.startswith(prefix + "."):
                    self.skipTest("not under wine: " + reason)

    def windows_test_file(self, variable, what):
        """The file the environment variable ``variable`` names, which a test of the Windows build
        needs beside it; the test is skipped, saying ``what`` it needs, when not under wine or
        without that file."""
        path = os.environ.get(variable, "")
        if not WINE or not os.path.isfile(path):
            self.skipTest(f"needs the Windows build under wine (VENDARO_WINE) and {what} ({variable})")
        return path

    def assertSameReportParts(self, report, expected):
        """Every part of both workbooks, in the same order and byte for byte, the time of writing
        masked."""
        parts, expected_parts = report_parts(report), report_parts(expected)
        self.assertEqual(list(parts), list(expected_parts))
        for name, data in expected_parts.items():
            self.assertEqual(parts[name], data, name)

    def workspace(self):
        ws = Workspace()
        self.addCleanup(ws.cleanup)
        return ws

    def assertTranscript(self, result, expected):
        if result.stdout != expected:
            diff = "".join(difflib.unified_diff(_visible(expected), _visible(result.stdout),
                                                "expected", "actual"))
            self.fail(f"transcript differs (exit status {result.status}):\n{diff}"
                      f"stderr:\n{result.stderr}")
        self.assertEqual(result.status, 0, f"exit status; stderr:\n{result.stderr}")

    def assertTranscriptMatches(self, result, pattern):
        """Like assertTranscript, but ``pattern`` is a regular expression for the whole stdout."""
        if not re.fullmatch(pattern, result.stdout, re.DOTALL):
            self.fail(f"transcript does not match (exit status {result.status}).\n"
                      f"pattern:\n{pattern}\nactual:\n{''.join(_visible(result.stdout))}"
                      f"stderr:\n{result.stderr}")
        self.assertEqual(result.status, 0, f"exit status; stderr:\n{result.stderr}")
