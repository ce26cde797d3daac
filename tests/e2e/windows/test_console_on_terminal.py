"""The unit tests of the Windows console (code pages and modes put back however the program ends,
lines and keys read from the console) need a console, which wine gives a program only when it is
started on a terminal: under ctest's pipes they skip. Here they run on a pseudo-terminal, and must
all run and pass.

VENDARO_WINE is the wine loader, VENDARO_UNIT_TESTS the Windows build's unit_tests.exe."""

import os
import pty
import re
import subprocess
import unittest

FILTER = "StdConsole*"
EXPECTED = 3  # the console tests there are


def run_on_terminal(command, timeout=300):
    """The exit status and everything written to the terminal."""
    controller, terminal = pty.openpty()
    process = subprocess.Popen(command, stdin=terminal, stdout=terminal, stderr=terminal, close_fds=True)
    os.close(terminal)
    output = bytearray()
    try:
        while True:
            try:
                chunk = os.read(controller, 65536)
            except OSError:  # the terminal's last writer went away
                break
            if not chunk:
                break
            output += chunk
        status = process.wait(timeout=timeout)
    finally:
        os.close(controller)
        if process.poll() is None:
            process.kill()
    return status, output.decode("utf-8", "replace")


class ConsoleTestsOnTerminal(unittest.TestCase):
    def test_console_tests_run_and_pass(self):
        status, output = run_on_terminal(
            [os.environ["VENDARO_WINE"], os.environ["VENDARO_UNIT_TESTS"], f"--gtest_filter={FILTER}", "--gtest_color=no"])
        # wine's console redraws its screen character by character, with escape sequences around
        # each one and cursor moves for spaces.
        text = re.sub(r"\x1b\[[0-9;?]*[A-Za-z]|\s", "", output)
        self.assertEqual(status, 0, output)
        self.assertIn(f"[PASSED]{EXPECTED}tests", text, output)
        self.assertNotIn("SKIPPED", text, output)


if __name__ == "__main__":
    unittest.main()
