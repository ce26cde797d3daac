"""A compute-profit run on a terminal (a pseudo-terminal read through the pyte terminal emulator),
on generated data large enough to take a few seconds: every long step shows its status line, the
lines are erased again, so that each screen holds exactly the lines the same run prints on a pipe,
and clearing the screen keeps the terminal's scrollback."""

import fcntl
import os
import re
import select
import struct
import subprocess
import termios
import time
import unittest

import pyte

from harness import TranscriptTestCase
from test_sample_data import generator

COLUMNS, ROWS = 160, 100
START, END = "2025-11-01", "2025-12-31"
CLEAR = b"\x1b[H\x1b[2J"
# "\r", the status text, erase to the end of the line.
STATUS = re.compile(rb"\r([^\r\n\x1b]*)\x1b\[K")
# Every step that may take long, and the form of its line.
STEPS = [
    r"Reading orders exports: \d+ of \d+ files, \d+ rows, largest file \d+\.\d MB",
    r"Reading payment statements: \d+ of \d+ files, \d+ rows, largest file \d+\.\d MB",
    r"Removing duplicate payment records",
    r"Selecting the order lines and payments of the date range",
    r"Joining orders with payments",
    r"Reading the price list: \d+ rows",
    r"Reading ads cost sheets: \d+ of \d+ files, \d+ rows, largest file \d+\.\d MB",
    r'Writing the report, sheet "Detailed Data": \d+ of \d+ rows',
    r"Writing the report, saving",
]
REPORT_TIME = re.compile(r"_\(\d{8}_\d{6}\)\.xlsx")


def screen_after(output):
    """The visible lines of a terminal that was sent `output`, without trailing blanks."""
    screen = pyte.Screen(COLUMNS, ROWS)
    pyte.ByteStream(screen).feed(output)
    lines = [line.rstrip() for line in screen.display]
    while lines and not lines[-1]:
        lines.pop()
    return lines


class TerminalProgressTest(TranscriptTestCase):
    def setUp(self):
        super().setUp()
        self.ws = self.workspace()
        done = subprocess.run([str(generator()), str(self.ws.base), "--orders", "150000", "--days", "61",
                               "--end", END], capture_output=True, text=True, timeout=300)
        self.assertEqual(done.returncode, 0, done.stderr)

    def run_on_terminal(self):
        master, slave = os.openpty()
        self.addCleanup(os.close, master)
        self.addCleanup(os.close, slave)
        fcntl.ioctl(slave, termios.TIOCSWINSZ, struct.pack("HHHH", ROWS, COLUMNS, 0, 0))
        sanitizers = {name: value for name, value in os.environ.items() if name.endswith("SAN_OPTIONS")}
        process = subprocess.Popen(self.ws.command(), stdin=slave, stdout=slave, stderr=slave,
                                   cwd=self.ws.elsewhere, env=self.ws.environment(extra_env=sanitizers))
        self.addCleanup(self.ws.end, process)
        output = b""
        answered = 0  # where the output after the last answer begins

        def answer_after(text, keys, timeout=240):
            nonlocal output, answered
            deadline = time.monotonic() + timeout
            while text not in output[answered:]:
                ready, _, _ = select.select([master], [], [], max(0.0, deadline - time.monotonic()))
                if not ready:
                    self.fail(f"no {text!r} on the terminal; it shows {output[-2000:]!r}")
                output += os.read(master, 65536)
            answered = output.index(text, answered) + len(text)
            os.write(master, keys)

        answer_after(b"Select an option: ", b"1\r")
        answer_after(b"Enter Start Date (yyyy-MM-dd): ", START.encode() + b"\r")
        answer_after(b"Enter End Date (yyyy-MM-dd): ", END.encode() + b"\r")
        answer_after(b"Done.\r\n", b"x")
        answer_after(b"Press any key to continue...\r\n", b"x")
        answer_after(b"Select an option: ", b"3\r")
        answer_after(b"Press any key to exit.\r\n", b"x")
        self.assertEqual(process.wait(timeout=60), 0)
        return output

    def test_long_steps_show_a_status_line_that_leaves_only_the_specified_lines(self):
        piped = self.ws.run(f"1\n{START}\n{END}\nx", timeout=600)
        self.assertEqual(piped.status, 0, piped.stderr)
        self.assertNotIn("\x1b", piped.stdout, "escape sequences on a pipe")
        # The pipe's lines, split where the terminal clears the screen; on the terminal the typed
        # dates are echoed with their Enter.
        transcript = REPORT_TIME.sub("", piped.stdout)
        run = transcript[transcript.index("=== Compute Profit ==="):transcript.index("Done.\n") + len("Done.\n")]
        for prompt, date in (("Enter Start Date (yyyy-MM-dd): ", START), ("Enter End Date (yyyy-MM-dd): ", END)):
            run = run.replace(prompt, prompt + date + "\n")
        before_summary, summary = run.split("\nSummary:\n")
        expected_screens = [before_summary.split("\n")[:-1], ("\nSummary:\n" + summary).split("\n")[:-1]]

        output = self.run_on_terminal()

        self.assertNotIn(b"\x1b[3J", output, "the clear wiped the scrollback")
        screens = output.split(CLEAR)
        self.assertEqual(len(screens), 5, "start-up check, menu, the run, the summary, the menu again")
        for shown, expected in zip(screens[2:4], expected_screens):
            shown = shown[:shown.index(b"Done.\r\n") + len(b"Done.\r\n")] if b"Done." in shown else shown
            self.assertEqual([REPORT_TIME.sub("", line) for line in screen_after(shown)], expected)

        drawn = [text.decode() for text in STATUS.findall(output) if text]
        for step in STEPS:
            self.assertTrue(any(re.fullmatch(step, text) for text in drawn), f"no status line {step!r} in {drawn}")
        for text in drawn:
            self.assertLess(len(text), COLUMNS, "a status line wider than the terminal")


if __name__ == "__main__":
    unittest.main()
