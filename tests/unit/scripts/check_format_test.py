"""Tests of scripts/check-format on a small fixture tree: only the sources
whose formatting differs are named (third-party code, node_modules and
build trees left out), the exit status says so, and --fix rewrites them.

Usage: check_format_test.py PATH_TO_CHECK_FORMAT PATH_TO_CLANG_FORMAT_FILE
"""

import os
import shutil
import subprocess
import sys
import tempfile
import unittest

CHECKER = ""
STYLE = ""

FORMATTED = "int Twice(int x) {\n  return 2 * x;\n}\n"
UNFORMATTED = "int  Twice( int x ){return 2*x;}\n"


class CheckFormatTest(unittest.TestCase):
    def setUp(self):
        self.root = tempfile.mkdtemp(prefix="check-format-")
        shutil.copy(STYLE, os.path.join(self.root, ".clang-format"))

    def tearDown(self):
        shutil.rmtree(self.root)

    def write(self, path, text):
        full = os.path.join(self.root, path)
        os.makedirs(os.path.dirname(full), exist_ok=True)
        with open(full, "w") as f:
            f.write(text)

    def read(self, path):
        with open(os.path.join(self.root, path)) as f:
            return f.read()

    def check(self, *options):
        return subprocess.run(
            [sys.executable, CHECKER] + list(options) + [self.root],
            stdout=subprocess.PIPE, stderr=subprocess.PIPE,
            universal_newlines=True, check=False)

    def test_a_formatted_tree_passes(self):
        self.write("lib/twice.cc", FORMATTED)
        self.write("lib/twice.h", "int Twice(int x);\n")
        result = self.check()
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertEqual(result.stdout, "")

    def test_each_unformatted_source_is_named(self):
        self.write("lib/twice.cc", FORMATTED)
        for path in ("lib/bad.cc", "lib/bad.h", "app/view.mm", "tool/main.c"):
            self.write(path, UNFORMATTED)
        # Not the project's own code, or not sources.
        for path in ("third_party/x/bad.cc", "web/node_modules/m/bad.cc",
                     "lib/notes.txt"):
            self.write(path, UNFORMATTED)
        self.write("build/CMakeCache.txt", "")
        self.write("build/generated/bad.cc", UNFORMATTED)
        result = self.check()
        self.assertEqual(result.returncode, 1, result.stderr)
        self.assertEqual(result.stdout.split(),
                         ["app/view.mm", "lib/bad.cc", "lib/bad.h",
                          "tool/main.c"])
        self.assertIn("4 of 5 files", result.stderr)

    def test_fix_rewrites_what_differs(self):
        self.write("lib/bad.cc", UNFORMATTED)
        self.write("lib/good.cc", FORMATTED)
        result = self.check("--fix")
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertEqual(result.stdout.split(), ["lib/bad.cc"])
        self.assertEqual(self.read("lib/bad.cc"), FORMATTED)
        self.assertEqual(self.check().returncode, 0)

    def test_a_missing_clang_format_is_an_error(self):
        self.write("lib/good.cc", FORMATTED)
        result = self.check("--clang-format", "/no/such/clang-format")
        self.assertEqual(result.returncode, 2)


if __name__ == "__main__":
    CHECKER, STYLE = sys.argv[1], sys.argv[2]
    if not shutil.which("clang-format"):
        print("clang-format not found: skipped")
        sys.exit(77)
    unittest.main(argv=sys.argv[:1])
