"""Where the user's rights stop the program: a price list made read-only, a lock file this user may
not write. Root may write any file, so ctest runs this file as an unprivileged user when it runs as
root (tests/as-test-user) and fails that run when a test skips."""

import os
import tempfile
import unittest

from harness import TranscriptTestCase
from test_price_list_update import HEADER, LOCK, OrdersWorkspace, export_part, session


def permissions_bite():
    """Whether this user is refused writing a file without write permission (root is not)."""
    with tempfile.TemporaryDirectory(prefix="vendaro-probe-") as folder:
        probe = os.path.join(folder, "probe")
        with open(probe, "w"):
            pass
        os.chmod(probe, 0o444)
        try:
            with open(probe, "a"):
                return False
        except PermissionError:
            return True


class PriceListPermissionsTest(OrdersWorkspace, TranscriptTestCase):
    def setUp(self):
        super().setUp()
        if not permissions_bite():
            self.skipTest("permissions do not bite for this user (root)")

    def test_read_only_list_is_reported_by_its_name(self):
        ws = self.workspace_with_orders({"Orders_111.csv": ("SKU,Size\nB,M\n", 0)})
        price_list = ws.write_workbook("Data/ProductPrice.xlsx", {"Sheet1": [HEADER, ["A", "M", 100]]})
        original = price_list.read_bytes()
        price_list.chmod(0o444)
        result = ws.run("2\nkc3\nx")
        self.assertIn("An error occurred while updating the product price list: Could not write the file '"
                      + str(price_list) + "': Permission denied\n", result.stdout)
        self.assertEqual(price_list.read_bytes(), original)

    def test_lock_file_made_by_another_user_is_only_read(self):
        # Opened for reading only, which is all a lock needs.
        ws = self.workspace_with_orders({"Orders_111.csv": ("SKU,Size\nB,M\n", 0)})
        ws.write_workbook("Data/ProductPrice.xlsx", {"Sheet1": [HEADER, ["A", "M", 100]]})
        ws.write_bytes("Data/" + LOCK, b"").chmod(0o444)
        result = ws.run("2\nkc3\nx")
        self.assertTranscriptMatches(result, session(
            export_part("Orders_111.csv", 1, "ProductPrice.xlsx", 1, [("B", "M")], backup="ProductPrice")))


if __name__ == "__main__":
    unittest.main()
