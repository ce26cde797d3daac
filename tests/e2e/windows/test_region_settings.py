"""The formats a seller set in the Windows Region settings (Control Panel\\International in the
user's registry) govern dates and money when no locale variable is set: under English (United
States) with the short date dd-MM-yyyy, the range typed as "05-06-2025" begins on 5 June, and
with the decimal symbol ",", the digit group symbol "." and the grouping 3;2;0 the console writes
"Rs. 12.34.567,50". A locale variable still names the culture with its own formats alone.

The settings are written into a wine prefix of the test's own, made from the shared one (its
registry copied, its drive C linked file by file), so that no other test sees them. VENDARO_WINE
is the wine loader; WINEPREFIX names the shared prefix."""

import os
import re
import shutil
import subprocess
import sys
import tempfile
import time
import unittest
from datetime import datetime
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent.parent))

from harness import WINE, TranscriptTestCase  # noqa: E402
from compute_profit_fixture import orders_csv, payments_sheet, price_list  # noqa: E402

SETTINGS = {"sShortDate": "dd-MM-yyyy", "sTimeFormat": "HH.mm.ss", "sShortTime": "HH.mm",
            "sDecimal": ",", "sThousand": ".", "sGrouping": "3;2;0"}
SCRIPT = "1\n05-06-2025\n06-06-2025\nkc3\ne"


def own_prefix(shared, folder):
    """A wine prefix in ``folder`` with the registry of ``shared`` and links to its files. A wine
    server that keeps running writes a new prefix's registry a few seconds after booting it."""
    registry = [shared / name for name in ("system.reg", "user.reg", "userdef.reg")]
    deadline = time.monotonic() + 120
    while not all(path.exists() for path in registry) and time.monotonic() < deadline:
        time.sleep(1)
    for name in ("system.reg", "user.reg", "userdef.reg", ".update-timestamp"):
        shutil.copy2(shared / name, folder / name)
    shutil.copytree(shared / "drive_c", folder / "drive_c", symlinks=True, copy_function=os.symlink)
    (folder / "dosdevices").mkdir()
    os.symlink("../drive_c", folder / "dosdevices" / "c:")
    os.symlink("/", folder / "dosdevices" / "z:")


class RegionSettingsTest(TranscriptTestCase):
    def setUp(self):
        super().setUp()
        if not WINE:
            self.skipTest("needs the Windows build under wine (VENDARO_WINE)")
        shared = Path(os.environ.get("WINEPREFIX", Path.home() / ".wine"))
        folder = Path(tempfile.mkdtemp(prefix="vendaro-region-"))
        self.addCleanup(shutil.rmtree, folder, True)
        own_prefix(shared, folder)
        # No locale variable: wine's own user locale is then English (United States).
        self.env = {"WINEPREFIX": str(folder), "WINEDEBUG": "-all", "LANG": "", "LC_ALL": "",
                    "PATH": os.environ.get("PATH", "/usr/bin:/bin"), "HOME": str(folder)}
        self.addCleanup(subprocess.run, [str(Path(WINE).parent / "wineserver"), "-k"], env=self.env,
                        stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        for name, value in SETTINGS.items():
            subprocess.run([WINE, "reg", "add", r"HKCU\Control Panel\International", "/v", name, "/d", value, "/f"],
                           env=self.env, check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                           timeout=120)

    def run_range(self, lang):
        """The transcript of one run over the range typed as 05-06-2025 to 06-06-2025, and the
        report's name."""
        ws = self.workspace()
        ws.write_text("Input/Order Files/Orders_111.csv", orders_csv(["S1,2025-06-05,A,M,,1"]))
        ws.write_workbook("Input/Payment Files/111_pay.xlsx", {"Order Payments": payments_sheet([
            ["S1", "2025-06-05", datetime(2025, 6, 20, 18, 30), "A", "Delivered", 1, 1234567.5, None, None, None]])})
        ws.write_workbook("Data/ProductPrice.xlsx", price_list([["A", "M", 2.345]]))
        result = ws.run(SCRIPT, lang=lang, extra_env={"WINEPREFIX": self.env["WINEPREFIX"]}, timeout=120)
        self.assertEqual(result.status, 0, result.stderr)
        [report] = ws.files("Output")
        return result.stdout, report

    def test_the_users_formats_hold_unless_a_locale_variable_is_set(self):
        for lang, first_day, money in [("", "2025-06-05", "Rs. 12.34.567,50"),
                                       ("en_US.UTF-8", "2025-05-06", "Rs. 1,234,567.50")]:
            with self.subTest(lang=lang):
                transcript, report = self.run_range(lang)
                self.assertRegex(report, re.escape(f"VendaroProfitReport_{first_day}_to_2025-06-06_(") + r"\d{8}_\d{6}\)")
                self.assertIn("Filtered XLSX rows: 1 (from 1 total)", transcript)
                self.assertIn(f"| {money:>20} |", transcript)


if __name__ == "__main__":
    unittest.main()
