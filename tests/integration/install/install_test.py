"""cmake --install lays out a complete installation that works where it is
put and after it is moved.

Usage: install_test.py BUILD_DIR VERSION
"""

import os
import shutil
import subprocess
import sys
import tempfile
import unittest

import installation_checks as checks

BUILD_DIR = ""
VERSION = ""


class InstallTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.scratch = tempfile.mkdtemp(prefix="qor-install-test-")
        os.chmod(cls.scratch, 0o755)
        cls.root = os.path.join(cls.scratch, "first", "qor")
        out = subprocess.run(["cmake", "--install", BUILD_DIR, "--prefix",
                              cls.root], capture_output=True, text=True)
        if out.returncode != 0:
            raise AssertionError("cmake --install failed:\n" + out.stdout +
                                 out.stderr)

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.scratch, ignore_errors=True)

    def test_layout(self):
        checks.check_layout(self, self.root, BUILD_DIR)

    def test_settings_file(self):
        checks.check_settings_file(self, self.root)

    def test_desktop_entry_names_the_installation(self):
        with open(os.path.join(self.root, checks.DESKTOP_ENTRY)) as f:
            entry = f.read()
        self.assertIn('Exec="%s/bin/qor-peer" --window' % self.root, entry)
        self.assertIn('--url "file://%s/%s?window"' %
                      (self.root, checks.SAMPLE_PAGE), entry)

    def test_programs_find_their_library(self):
        checks.check_programs_find_their_library(self, self.root)

    def test_moved_installation_still_runs(self):
        moved = os.path.join(self.scratch, "moved", "elsewhere")
        os.makedirs(os.path.dirname(moved))
        shutil.copytree(self.root, moved, symlinks=True)
        checks.check_programs_find_their_library(self, moved)
        checks.check_versions(self, moved, VERSION)
        work = os.path.join(self.scratch, "work")
        os.makedirs(work, exist_ok=True)
        checks.run_sample_page(self, moved, work)


if __name__ == "__main__":
    if len(sys.argv) < 3:
        sys.exit(__doc__)
    VERSION = sys.argv.pop(2)
    BUILD_DIR = sys.argv.pop(1)
    unittest.main()
