"""./build-windows signs the executable through packaging/windows/sign-executable when a code-signing
certificate is given. Here with a throw-away self-signed certificate made by openssl: the signature
is there, covers the file (osslsigncode verifies it against that certificate, and refuses a copy
with one byte changed), the password shows nowhere, the signed program still runs; a wrong
password signs nothing and leaves the executable as it was.

VENDARO_EXE is the Windows build's program."""

import os
import shutil
import subprocess
import sys
import unittest
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent.parent))

from command_line import run_command, temporary_folder  # noqa: E402
from harness import WINE, Workspace  # noqa: E402

SIGN = Path(__file__).resolve().parents[3] / "packaging" / "windows" / "sign-executable"


def verify(exe, certificate):
    return subprocess.run(["osslsigncode", "verify", "-CAfile", str(certificate), "-in", str(exe)],
                          capture_output=True, text=True, timeout=300)


class SignedExecutableTest(unittest.TestCase):
    def setUp(self):
        exe = os.environ.get("VENDARO_EXE", "")
        if not WINE or not os.path.isfile(exe):
            self.skipTest("needs the Windows build (VENDARO_EXE, VENDARO_WINE)")
        self.folder = temporary_folder(self)
        self.exe = self.folder / "VendaroCalculator.exe"
        shutil.copy2(exe, self.exe)
        self.certificate = self.folder / "certificate.pem"
        self.password = "throw-away " + os.urandom(8).hex()
        (self.folder / "password").write_text(self.password)
        subprocess.run(["openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "2",
                        "-subj", "/CN=VendaroCalculator test signer", "-keyout", str(self.folder / "key.pem"),
                        "-out", str(self.certificate)], check=True, capture_output=True, timeout=120)
        subprocess.run(["openssl", "pkcs12", "-export", "-inkey", str(self.folder / "key.pem"),
                        "-in", str(self.certificate), "-out", str(self.folder / "signer.p12"),
                        "-passout", "file:" + str(self.folder / "password")], check=True, capture_output=True, timeout=120)

    def sign(self, password_file):
        environment = dict(os.environ, VENDARO_SIGN_PKCS12=str(self.folder / "signer.p12"),
                           VENDARO_SIGN_PASSWORD_FILE=str(password_file))
        return subprocess.run([str(SIGN), str(self.exe)], capture_output=True, text=True, env=environment, timeout=300)

    def test_the_signature_covers_the_file_and_the_program_still_runs(self):
        unsigned = verify(self.exe, self.certificate)
        self.assertNotEqual(unsigned.returncode, 0, unsigned.stdout)

        signed = self.sign(self.folder / "password")
        self.assertEqual(signed.returncode, 0, signed.stderr)
        self.assertEqual(signed.stdout, f"Signed {self.exe} with the certificate of {self.folder / 'signer.p12'}\n")
        self.assertNotIn(self.password, signed.stdout + signed.stderr)
        self.assertEqual(sorted(p.name for p in self.folder.iterdir()),
                         ["VendaroCalculator.exe", "certificate.pem", "key.pem", "password", "signer.p12"])
        checked = verify(self.exe, self.certificate)
        self.assertEqual(checked.returncode, 0, checked.stdout + checked.stderr)
        self.assertIn("Signature verification: ok", checked.stdout)
        self.assertIn("CN=VendaroCalculator test signer", checked.stdout)

        changed = self.folder / "changed.exe"
        data = bytearray(self.exe.read_bytes())
        data[len(data) // 3] ^= 0xFF
        changed.write_bytes(data)
        self.assertNotEqual(verify(changed, self.certificate).returncode, 0)

        ws = Workspace(str(self.exe))
        self.addCleanup(ws.cleanup)
        self.assertEqual(run_command(ws, "--version").status, 0)

    def test_a_wrong_password_signs_nothing(self):
        before = self.exe.read_bytes()
        (self.folder / "wrong").write_text("not the password")
        failed = self.sign(self.folder / "wrong")
        self.assertNotEqual(failed.returncode, 0)
        self.assertIn("could not be signed", failed.stderr)
        self.assertEqual(self.exe.read_bytes(), before)
        self.assertEqual(sorted(p.name for p in self.folder.iterdir()),
                         ["VendaroCalculator.exe", "certificate.pem", "key.pem", "password", "signer.p12", "wrong"])


if __name__ == "__main__":
    unittest.main()
