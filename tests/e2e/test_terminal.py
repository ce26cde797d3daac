"""The console on a real terminal (a pseudo-terminal): screen clearing, raw key waits, and the
terminal settings restored when the program ends, also by a signal during a key wait."""

import os
import select
import signal
import subprocess
import termios
import time
import unittest

from harness import TranscriptTestCase

CLEAR = b"\x1b[H\x1b[2J"  # the visible screen only: the scrollback stays


class TerminalTest(TranscriptTestCase):
    def start(self):
        ws = self.workspace()
        ws.write_text("Input/Order Files/Orders_111.csv", "Sub Order No\n")
        ws.write_text("Input/Payment Files/111_payments.xlsx", "")
        master, slave = os.openpty()
        self.addCleanup(os.close, master)
        self.addCleanup(os.close, slave)
        process = subprocess.Popen(ws.command(), stdin=slave, stdout=slave, stderr=slave, cwd=ws.elsewhere,
                                   env=ws.environment())
        self.addCleanup(ws.end, process)
        self.output = b""
        return process, master, slave

    def read_until(self, master, text, timeout=10):
        deadline = time.monotonic() + timeout
        while text not in self.output:
            ready, _, _ = select.select([master], [], [], max(0.0, deadline - time.monotonic()))
            if not ready:
                self.fail(f"no {text!r} on the terminal; it shows {self.output!r}")
            self.output += os.read(master, 4096)

    def wait_for_raw_mode(self, slave, timeout=10):
        deadline = time.monotonic() + timeout
        while termios.tcgetattr(slave)[3] & termios.ICANON:
            if time.monotonic() > deadline:
                self.fail("the key wait did not switch the terminal to raw mode")
            time.sleep(0.01)

    def assertCooked(self, slave):
        local_modes = termios.tcgetattr(slave)[3]
        self.assertTrue(local_modes & termios.ICANON and local_modes & termios.ECHO, "terminal left in raw mode")

    def test_key_wait_reads_one_key_without_enter_and_restores_the_terminal(self):
        process, master, slave = self.start()
        self.read_until(master, b"Select an option: ")
        self.assertIn(CLEAR + b"=== VendaroCalculator ===", self.output)
        os.write(master, b"3\r")
        self.read_until(master, b"Press any key to exit.")
        self.wait_for_raw_mode(slave)
        os.write(master, "\u20ac".encode())
        self.assertEqual(process.wait(timeout=10), 0)
        self.read_until(master, "Press any key to exit.\r\n\u20ac".encode())
        self.assertCooked(slave)

    def test_signal_during_a_key_wait_restores_the_terminal(self):
        for signal_number in (signal.SIGINT, signal.SIGTERM):
            with self.subTest(signal=signal_number):
                process, master, slave = self.start()
                self.read_until(master, b"Select an option: ")
                os.write(master, b"x\r")
                self.read_until(master, b"Invalid option.")
                self.wait_for_raw_mode(slave)
                process.send_signal(signal_number)
                self.assertEqual(process.wait(timeout=10), -signal_number)
                self.assertCooked(slave)


if __name__ == "__main__":
    unittest.main()
