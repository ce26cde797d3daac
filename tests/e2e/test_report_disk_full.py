"""The report written to a full disk: a real "No space left on device" from a small tmpfs mounted
on Output, and a report written while the system's temporary folder is full (skipped, visibly,
where mounting is not allowed)."""

import os
import re
import subprocess
import unittest

from harness import DISK_FULL, WINE, TranscriptTestCase
from compute_profit_fixture import orders_csv, payments_sheet, price_list

SCRIPT = "1\n2025-03-01\n2025-03-31\nkc3\ne"

# Runs its arguments in a mount namespace of their own in which a 64 KiB tmpfs covers /tmp, with
# the workspace $WORKSPACE (under /tmp) carried over through /mnt to its own path.
SMALL_TMP = ["unshare", "--mount", "--propagation", "private", "sh", "-c",
             'mount --bind "$WORKSPACE" /mnt && mount -t tmpfs -o size=64k tmpfs /tmp && mkdir -p "$WORKSPACE" '
             '&& mount --bind /mnt "$WORKSPACE" && exec "$@"', "small-tmp"]


class ReportDiskFullTest(TranscriptTestCase):
    def test_full_disk_names_the_report_and_the_reason_and_leaves_nothing(self):
        ws = self.workspace()
        ws.write_text("Input/Order Files/Orders_111.csv",
                      orders_csv([f"S{i},2025-03-02,A{i % 50},M,DELIVERED,1" for i in range(2000)]))
        ws.write_workbook("Input/Payment Files/111_pay.xlsx", {"Order Payments": payments_sheet(
            [[f"S{i}", "2025-03-02", "2025-03-09", f"A{i % 50}", "Delivered", 1, 500, 0, "", 0] for i in range(2000)])})
        ws.write_workbook("Data/ProductPrice.xlsx", price_list([[f"A{i}", "M", 100] for i in range(50)]))
        output = ws.path("Output")
        output.mkdir()
        mounted = subprocess.run(["mount", "-t", "tmpfs", "-o", "size=1m", "tmpfs", str(output)], capture_output=True)
        if mounted.returncode != 0:
            self.skipTest("cannot mount a tmpfs here: " + mounted.stderr.decode(errors="replace").strip())
        self.addCleanup(subprocess.run, ["umount", str(output)], check=True)
        earlier = ws.write_bytes("Output/earlier report.xlsx", b"an earlier report")
        filler = output / "filler"
        stat = os.statvfs(output)
        filler.write_bytes(b"\0" * (stat.f_bavail * stat.f_frsize - 4096))

        result = ws.run(SCRIPT)
        self.assertRegex(result.stdout, r"An unexpected error occurred: Could not write the file '" +
                         re.escape(str(output)) + r"/VendaroProfitReport_[^'/]*\.xlsx': " + DISK_FULL + r"\n")
        self.assertEqual(ws.files("Output"), ["earlier report.xlsx", "filler"])
        self.assertEqual(earlier.read_bytes(), b"an earlier report")

        filler.unlink()
        result = ws.run(SCRIPT)
        self.assertIn("\nReport exported to: " + str(output) + "/VendaroProfitReport_", result.stdout)
        self.assertEqual(len([name for name in ws.files("Output") if not name.startswith(".")]), 2)
        self.assertEqual([name for name in ws.files("Output") if name.startswith(".")], [])

    def test_report_needs_no_room_in_the_systems_temporary_folder(self):
        if WINE:
            self.skipTest("a Linux mount namespace; the Windows build's scratch files are covered by its unit tests")
        ws = self.workspace()
        lines = 20000
        ws.write_text("Input/Order Files/Orders_111.csv",
                      orders_csv([f"S{i},2025-03-02,A{i % 50},M,DELIVERED,1" for i in range(lines)]))
        ws.write_workbook("Input/Payment Files/111_pay.xlsx", {"Order Payments": payments_sheet(
            [[f"S{i}", "2025-03-02", "2025-03-09", f"A{i % 50}", "Delivered", 1, 500 + i, 0, "", 0]
             for i in range(lines)])})
        ws.write_workbook("Data/ProductPrice.xlsx", price_list([[f"A{i}", "M", 100] for i in range(50)]))
        probe = subprocess.run(SMALL_TMP + ["true"], capture_output=True, env={"WORKSPACE": str(ws.root)})
        if probe.returncode != 0:
            self.skipTest("cannot mount a tmpfs in a mount namespace here: " +
                          probe.stderr.decode(errors="replace").strip())

        result = ws.run(SCRIPT, extra_env={"WORKSPACE": str(ws.root)}, prefix=SMALL_TMP)
        self.assertIn("\nReport exported to: " + str(ws.path("Output")) + "/VendaroProfitReport_", result.stdout)
        [report] = ws.files("Output")
        # Far more than the 64 KiB the temporary folder had.
        self.assertGreater(os.path.getsize(ws.path("Output", report)), 256 * 1024)


if __name__ == "__main__":
    unittest.main()
