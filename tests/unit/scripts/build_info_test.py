"""cmake/QorWriteBuildInfo.cmake: the commit every program's --version names
is the checkout's own, "unknown" outside a git checkout of the source tree
(also for a source tree unpacked inside another repository), and an
unchanged header is not rewritten (nothing rebuilds).

Usage: build_info_test.py SOURCE_DIR
"""

import os
import re
import shutil
import subprocess
import sys
import tempfile
import unittest

SOURCE_DIR = ""
GIT = shutil.which("git") or ""


def git(folder, *args):
    return subprocess.run(
        [GIT, "-c", "user.name=t", "-c", "user.email=t@localhost", "-C",
         folder] + list(args), capture_output=True, text=True,
        check=True).stdout.strip()


class BuildInfoTest(unittest.TestCase):
    def setUp(self):
        self.scratch = tempfile.mkdtemp(prefix="qor-build-info-")
        self.header = os.path.join(self.scratch, "out", "qor_build_info.h")

    def tearDown(self):
        shutil.rmtree(self.scratch, ignore_errors=True)

    def write(self, source_dir, git_executable=GIT):
        subprocess.run(
            ["cmake", "-DSOURCE_DIR=" + source_dir, "-DOUTPUT=" + self.header,
             "-DTEMPLATE=" + os.path.join(SOURCE_DIR, "cmake",
                                          "qor_build_info.h.in"),
             "-DVERSION=4.5.6", "-DGIT_EXECUTABLE=" + git_executable, "-P",
             os.path.join(SOURCE_DIR, "cmake", "QorWriteBuildInfo.cmake")],
            check=True, capture_output=True)
        with open(self.header) as f:
            text = f.read()
        return {name: value for name, value in
                re.findall(r'#define (QOR_\w+) "([^"]*)"', text)}

    def repository(self, folder):
        os.makedirs(os.path.join(folder, "sub"))
        git(folder, "init", "-q")
        with open(os.path.join(folder, "file"), "w") as f:
            f.write("x")
        git(folder, "add", "file")
        git(folder, "commit", "-q", "-m", "one")
        return git(folder, "rev-parse", "HEAD")

    @unittest.skipUnless(GIT, "git is not installed")
    def test_commit_of_the_checkout_or_unknown(self):
        repo = os.path.join(self.scratch, "repo")
        commit = self.repository(repo)
        plain = os.path.join(self.scratch, "plain")
        os.makedirs(plain)
        cases = [
            ("a checkout", repo, GIT, commit),
            ("a folder inside another checkout", os.path.join(repo, "sub"),
             GIT, "unknown"),
            ("no checkout", plain, GIT, "unknown"),
            ("no git program", repo, "", "unknown"),
        ]
        for what, folder, git_executable, expected in cases:
            with self.subTest(what):
                info = self.write(folder, git_executable)
                self.assertEqual(info["QOR_BUILD_VERSION"], "4.5.6")
                self.assertEqual(info["QOR_BUILD_COMMIT_TEXT"], expected)
                self.assertEqual(info["QOR_GIT_COMMIT"],
                                 "" if expected == "unknown" else expected)

    @unittest.skipUnless(GIT, "git is not installed")
    def test_new_commit_is_picked_up_and_same_text_is_not_rewritten(self):
        repo = os.path.join(self.scratch, "repo")
        self.repository(repo)
        self.write(repo)
        os.utime(self.header, (1000000000, 1000000000))
        self.write(repo)
        self.assertEqual(os.stat(self.header).st_mtime, 1000000000)
        git(repo, "commit", "-q", "--allow-empty", "-m", "two")
        self.assertEqual(self.write(repo)["QOR_BUILD_COMMIT_TEXT"],
                         git(repo, "rev-parse", "HEAD"))


if __name__ == "__main__":
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    SOURCE_DIR = sys.argv.pop(1)
    unittest.main()
