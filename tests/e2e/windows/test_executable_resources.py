"""What Windows reads from the executable before it runs it: the manifest (run with the user's own
rights, made for Windows 10 and 11, long paths taken) and the version information (product, version,
description), whose version is the one --version prints.

VENDARO_EXE is the Windows build's program; its resources are read back with mingw's windres."""

import os
import re
import struct
import subprocess
import sys
import tempfile
import unittest
import xml.etree.ElementTree as ElementTree
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent.parent))

from command_line import run_command  # noqa: E402
from harness import WINE, Workspace  # noqa: E402

WINDRES = "x86_64-w64-mingw32-windres"
RT_VERSION, RT_MANIFEST = 16, 24
WINDOWS_10_AND_11 = "{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}"


def resources(exe):
    """The executable's resources: (type, name) -> data, numbered types and names only."""
    with tempfile.TemporaryDirectory(prefix="vendaro-resources-") as folder:
        res = Path(folder) / "resources.res"
        subprocess.run([WINDRES, "-i", str(exe), "-O", "res", "-o", str(res)], check=True, timeout=120)
        data = res.read_bytes()
    found, at = {}, 0
    while at + 8 <= len(data):
        size, header_size = struct.unpack_from("<II", data, at)
        header = data[at + 8:at + header_size]
        # Type and name: 0xFFFF and a number (names spelt out do not occur here).
        kind, number = header[0:4], header[4:8]
        if kind[:2] == b"\xff\xff" and number[:2] == b"\xff\xff":
            found[(struct.unpack("<H", kind[2:])[0], struct.unpack("<H", number[2:])[0])] = \
                data[at + header_size:at + header_size + size]
        at += header_size + size
        at += -at % 4
    return found


def version_strings(data):
    """The StringFileInfo values of a VS_VERSIONINFO resource: key -> text."""
    text = data.decode("utf-16-le", "replace")
    keys = ("FileDescription", "FileVersion", "InternalName", "OriginalFilename", "ProductName", "ProductVersion")
    return {key: m.group(1) for key in keys for m in [re.search(key + "\x00+([^\x00]+)\x00", text)] if m}


class ExecutableResourcesTest(unittest.TestCase):
    def setUp(self):
        self.exe = os.environ.get("VENDARO_EXE", "")
        if not WINE or not os.path.isfile(self.exe):
            self.skipTest("needs the Windows build (VENDARO_EXE, VENDARO_WINE)")
        self.found = resources(self.exe)

    def test_manifest_runs_as_the_user_on_windows_10_and_11_with_long_paths(self):
        manifest = ElementTree.fromstring(self.found[(RT_MANIFEST, 1)])
        names = {"v1": "urn:schemas-microsoft-com:asm.v1", "v3": "urn:schemas-microsoft-com:asm.v3",
                 "c": "urn:schemas-microsoft-com:compatibility.v1",
                 "ws": "http://schemas.microsoft.com/SMI/2016/WindowsSettings"}
        level = manifest.find("v3:trustInfo/v3:security/v3:requestedPrivileges/v3:requestedExecutionLevel", names)
        self.assertEqual(level.get("level"), "asInvoker")
        self.assertEqual(level.get("uiAccess"), "false")
        systems = [e.get("Id") for e in manifest.findall("c:compatibility/c:application/c:supportedOS", names)]
        self.assertEqual(systems, [WINDOWS_10_AND_11])
        long_paths = manifest.find("v3:application/v3:windowsSettings/ws:longPathAware", names)
        self.assertEqual(long_paths.text, "true")

    def test_version_information_names_the_product_and_the_version_it_prints(self):
        ws = Workspace()
        self.addCleanup(ws.cleanup)
        printed = run_command(ws, "--version")
        self.assertEqual(printed.status, 0, printed)
        version = printed.stdout.split()[-1]
        self.assertRegex(version, r"^\d+\.\d+\.\d+$")
        strings = version_strings(self.found[(RT_VERSION, 1)])
        self.assertEqual(strings["ProductName"], "VendaroCalculator")
        self.assertEqual(strings["ProductVersion"], version)
        self.assertEqual(strings["FileVersion"], version)
        self.assertEqual(strings["OriginalFilename"], "VendaroCalculator.exe")
        self.assertIn("Vendaro", strings["FileDescription"])
        # The fixed part's binary file version: major, minor, patch, 0.
        data = self.found[(RT_VERSION, 1)]
        fixed = data.index(struct.pack("<I", 0xFEEF04BD))
        high, low = struct.unpack_from("<II", data, fixed + 8)
        self.assertEqual([high >> 16, high & 0xFFFF, low >> 16, low & 0xFFFF], [*map(int, version.split(".")), 0])


if __name__ == "__main__":
    unittest.main()
