"""The Debian package (./run.sh package): its control data, its contents'
owners and modes, and the installation it holds, unpacked into a scratch
root with dpkg -x (nothing on the machine changes), running the sample page
headless. Skipped (status 77) when the build holds no package, or only one
older than the programs; with QOR_PACKAGE_REQUIRED=1 in the environment (as
CI runs it, right after making the package) that fails instead.

The commands README and the docs pages show for an installed package (the
lines of their shell blocks that start with /opt/qor/) run here too, in the
scratch root.

Usage: package_test.py SOURCE_DIR BUILD_DIR VERSION
"""

import glob
import os
import re
import shlex
import shutil
import subprocess
import sys
import tempfile
import unittest

import installation_checks as checks

SOURCE_DIR = ""
BUILD_DIR = ""
VERSION = ""
PACKAGE = None
PREFIX = "opt/qor"
SKIP = 77


def find_package():
    """The package of this build, or None with the reason."""
    found = sorted(glob.glob(os.path.join(BUILD_DIR, "package", "*.deb")))
    if not found:
        return None, "no package in %s/package: run ./run.sh package" % BUILD_DIR
    package = max(found, key=os.path.getmtime)
    peer = os.path.join(BUILD_DIR, "bin", "qor-peer")
    if os.path.exists(peer) and os.path.getmtime(package) < os.path.getmtime(peer):
        return None, package + " is older than the build: run ./run.sh package"
    return package, ""


def documented_commands():
    """Lines of README's and the docs pages' sh blocks that run an installed
    program: (file, line)."""
    pages = [os.path.join(SOURCE_DIR, "README.md")] + sorted(
        glob.glob(os.path.join(SOURCE_DIR, "docs", "*.md")))
    commands = []
    for page in pages:
        in_shell = False
        with open(page, encoding="utf-8") as f:
            for line in f:
                line = line.rstrip("\n")
                if line.startswith("```"):
                    in_shell = not in_shell and line == "```sh"
                    continue
                if in_shell and line.startswith("/" + PREFIX + "/"):
                    commands.append((os.path.basename(page), line))
    return commands


def dpkg_deb(*args):
    return subprocess.run(["dpkg-deb"] + list(args), capture_output=True,
                          text=True, check=True).stdout


class PackageTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.scratch = tempfile.mkdtemp(prefix="qor-package-test-")
        os.chmod(cls.scratch, 0o755)
        cls.root = os.path.join(cls.scratch, "root")
        subprocess.run(["dpkg", "-x", PACKAGE, cls.root], check=True)
        cls.install = os.path.join(cls.root, PREFIX)

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.scratch, ignore_errors=True)

    def field(self, name):
        return dpkg_deb("--field", PACKAGE, name).strip()

    def test_control_data(self):
        self.assertEqual(self.field("Package"), "qor-secure-browser")
        self.assertEqual(self.field("Version"), VERSION)
        depends = [d.strip().split(" ")[0]
                   for d in self.field("Depends").split(",")]
        # Computed from the programs and from the V8 library the package
        # carries (libuv and ICU are needed by that library alone).
        for name in ["libc6", "libstdc++6", "libjsoncpp25", "liblog4cxx15",
                     "libuv1", "libicu72"]:
            self.assertIn(name, depends)
        self.assertFalse([d for d in depends if d.startswith("libnode")],
                         "V8 is carried, not a dependency")
        # A technician's change to the settings survives an upgrade.
        self.assertEqual(dpkg_deb("--info", PACKAGE, "conffiles").split(),
                         ["/%s/QORInstallation.json" % PREFIX])

    def test_contents_are_root_owned_and_closed_to_others(self):
        listing = dpkg_deb("--contents", PACKAGE).splitlines()
        self.assertTrue(listing)
        entries = {}
        for line in listing:
            mode, owner, _size, _date, _time, path = line.split(None, 5)
            path = path.split(" -> ")[0]
            entries[path] = mode
            self.assertEqual(owner, "root/root", line)
            # No file or folder writable by group or others.
            self.assertNotIn("w", mode[5] + mode[8], line)
        self.assertEqual(entries["./%s/QORInstallation.json" % PREFIX],
                         "-rw-r--r--")
        self.assertIn("./usr/share/applications/qor-peer.desktop", entries)

    def test_installation(self):
        checks.check_layout(self, self.install, BUILD_DIR)
        checks.check_settings_file(self, self.install,
                                   expect_root_owner=os.geteuid() == 0)
        checks.check_programs_find_their_library(self, self.install)
        checks.check_versions(self, self.install, VERSION)

    def test_menu_entry_names_the_installed_peer(self):
        with open(os.path.join(self.root, "usr", checks.DESKTOP_ENTRY)) as f:
            entry = f.read()
        self.assertIn('Exec="/%s/bin/qor-peer" --window' % PREFIX, entry)
        with open(os.path.join(self.install, checks.DESKTOP_ENTRY)) as f:
            self.assertEqual(f.read(), entry)
        # Every path the command names is in the package.
        command = re.search(r"^Exec=(.*)$", entry, re.MULTILINE).group(1)
        named = [w.replace("file://", "").split("?")[0]
                 for w in shlex.split(command) if "/" + PREFIX + "/" in w]
        self.assertEqual(len(named), 3, command)
        for path in named:
            self.assertTrue(os.path.isfile(self.root + path), path)

    def test_documented_commands_run_in_the_installation(self):
        commands = documented_commands()
        self.assertTrue(commands, "README shows no installed command")
        work = os.path.join(self.scratch, "documented")
        os.makedirs(work, exist_ok=True)
        for page, line in commands:
            with self.subTest(page=page, line=line):
                words = [w.replace("/" + PREFIX, self.install, 1)
                         if w.startswith("/" + PREFIX + "/") else w
                         for w in shlex.split(line, comments=True)]
                out = subprocess.run(words, capture_output=True, text=True,
                                     timeout=120, cwd=work,
                                     env=checks.clean_environment())
                self.assertEqual(out.returncode, 0,
                                 (out.stdout + out.stderr)[-4000:])

    def test_installed_peer_runs_the_sample_page(self):
        work = os.path.join(self.scratch, "work")
        os.makedirs(work, exist_ok=True)
        checks.run_sample_page(self, self.install, work)


if __name__ == "__main__":
    if len(sys.argv) < 4:
        sys.exit(__doc__)
    VERSION = sys.argv.pop(3)
    BUILD_DIR = sys.argv.pop(2)
    SOURCE_DIR = sys.argv.pop(1)
    PACKAGE, why_not = find_package()
    if not PACKAGE:
        required = os.environ.get("QOR_PACKAGE_REQUIRED") == "1"
        print("package_test: %s: %s" % ("failed" if required else "skipped",
                                         why_not))
        sys.exit(1 if required else SKIP)
    print("package_test: " + PACKAGE)
    print(dpkg_deb("--info", PACKAGE))
    unittest.main()
