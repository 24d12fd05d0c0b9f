"""Checks of an installation folder (the one cmake --install lays out, or the
/opt/qor of the Debian package unpacked into a scratch root), shared by the
install and package tests. Each check raises AssertionError with what is
wrong; `case` is the unittest.TestCase that reports it."""

import json
import os
import re
import stat
import subprocess

PROGRAMS = ["qor-helper", "qor-peer", "qor-update", "qor-perf",
            "qor-perf-floor"]
NODE_LIBRARY = "libnode.so.108"
# Licences every installation carries: Debian's copyright file of the V8
# library it ships, and the npm packages of the bundled DOM.
LICENCES = ["share/doc/qor/THIRD-PARTY.md",
            "share/doc/qor/third-party/libnode108/copyright",
            "share/doc/qor/third-party/npm/linkedom/LICENSE",
            "share/doc/qor/third-party/npm/htmlparser2/LICENSE",
            "share/doc/qor/third-party/npm/esbuild/LICENSE.md"]
SAMPLE_PAGE = "share/qor/examples/assessment/index.html"
SAMPLE_CONFIG = "share/qor/examples/config.json"
DESKTOP_ENTRY = "share/applications/qor-peer.desktop"


def dynamic_section(path):
    """readelf -d of one file: (NEEDED names, RUNPATH/RPATH text)."""
    out = subprocess.run(["readelf", "-d", path], capture_output=True,
                         text=True, check=True).stdout
    needed = re.findall(r"\(NEEDED\)\s+Shared library: \[([^\]]+)\]", out)
    paths = re.findall(r"\((?:RUNPATH|RPATH)\)\s+Library r(?:un)?path: "
                       r"\[([^\]]*)\]", out)
    return needed, paths


def resolved_libraries(path, env=None):
    """ldd of one program: {name: resolved path or 'not found'}."""
    out = subprocess.run(["ldd", path], capture_output=True, text=True,
                         check=True, env=env).stdout
    found = {}
    for line in out.splitlines():
        m = re.match(r"\s*(\S+) => (.*?)(?: \(0x[0-9a-f]+\))?$", line)
        if m:
            found[m.group(1)] = m.group(2)
    return found


def clean_environment():
    """The environment without anything that points the loader elsewhere."""
    env = dict(os.environ)
    env.pop("LD_LIBRARY_PATH", None)
    env.pop("LD_PRELOAD", None)
    return env


def check_layout(case, root, build_dir=None):
    """The programs, the V8 library, the settings, the sample page, the
    desktop entry and the licences are there, and no test program."""
    bin_dir = os.path.join(root, "bin")
    case.assertEqual(sorted(os.listdir(bin_dir)), sorted(PROGRAMS),
                     "bin/ holds exactly the system's programs")
    for name in PROGRAMS:
        case.assertTrue(os.access(os.path.join(bin_dir, name), os.X_OK), name)
    case.assertEqual(os.listdir(os.path.join(root, "lib")), [NODE_LIBRARY])
    for relative in LICENCES + [SAMPLE_PAGE, SAMPLE_CONFIG, DESKTOP_ENTRY]:
        path = os.path.join(root, relative)
        case.assertTrue(os.path.isfile(path) and os.path.getsize(path) > 0,
                        relative + " is missing or empty")
    for folder, _, files in os.walk(root):
        for name in files:
            case.assertNotRegex(name, r"(_test|_tests|-test|bench|fuzz)",
                                "a test program was installed: " +
                                os.path.join(folder, name))
    if build_dir:
        # Nothing of the build is referenced: not its folders, not the
        # unpacked V8 of the source tree.
        for name in PROGRAMS:
            with open(os.path.join(bin_dir, name), "rb") as f:
                data = f.read()
            case.assertNotIn(os.path.realpath(build_dir).encode() + b"/bin",
                             data, name + " names the build's bin/")


def check_settings_file(case, root, expect_root_owner=False):
    """QORInstallation.json parses, leaves every weakening setting off and
    can be written by its owner only, in a folder only its owner can write
    to: the conditions under which the programs trust it."""
    path = os.path.join(root, "QORInstallation.json")
    info = os.lstat(path)
    case.assertTrue(stat.S_ISREG(info.st_mode), "a regular file, not a link")
    case.assertEqual(info.st_mode & (stat.S_IWGRP | stat.S_IWOTH), 0,
                     oct(info.st_mode))
    case.assertEqual(os.stat(root).st_mode & (stat.S_IWGRP | stat.S_IWOTH), 0,
                     "the installation folder is writable by others")
    if expect_root_owner:
        case.assertEqual((info.st_uid, info.st_gid), (0, 0))
    with open(path, encoding="utf-8") as f:
        settings = json.load(f)
    case.assertIs(settings.get("remoteDebugging"), False)
    case.assertIs(settings.get("ignoreCertificateErrors"), False)
    case.assertNotIn("updatePublicKey", settings)


def check_programs_find_their_library(case, root):
    """Every installed program resolves all its libraries with no loader
    variables set, looks for private ones only in the installation's lib/
    (a run path relative to itself, nothing of the build), and those that
    run V8 find it there."""
    lib = os.path.realpath(os.path.join(root, "lib"))
    users = []
    for name in PROGRAMS:
        path = os.path.join(root, "bin", name)
        needed, paths = dynamic_section(path)
        case.assertEqual(paths, ["$ORIGIN/../lib"], name)
        found = resolved_libraries(path, clean_environment())
        case.assertNotIn("not found", found.values(), name)
        if NODE_LIBRARY in needed:
            users.append(name)
            case.assertEqual(os.path.realpath(found.get(NODE_LIBRARY, "")),
                             os.path.join(lib, NODE_LIBRARY), name)
    # The renderer runs in the helper; the benchmarks run V8 too.
    for name in ["qor-helper", "qor-perf", "qor-perf-floor"]:
        case.assertIn(name, users)


def check_versions(case, root, version):
    """--version of every program names `version` and a commit."""
    for name in PROGRAMS:
        out = subprocess.run([os.path.join(root, "bin", name), "--version"],
                             capture_output=True, text=True, timeout=60,
                             env=clean_environment())
        case.assertEqual(out.returncode, 0, name + ": " + out.stderr)
        case.assertRegex(out.stdout,
                         r"^%s %s \(commit ([0-9a-f]{40}|unknown)\)\n$" %
                         (re.escape(name), re.escape(version)))


def run_sample_page(case, root, scratch):
    """The installed peer runs the installed sample page headless, starting
    the installed helper; returns the trace's events."""
    peer = os.path.join(root, "bin", "qor-peer")
    out = subprocess.run(
        [peer, "--jsonl", "--exit-after-load", "200", "--timeout", "60",
         "--config", os.path.join(root, SAMPLE_CONFIG),
         "--url", os.path.join(root, SAMPLE_PAGE)],
        capture_output=True, text=True, timeout=120, cwd=scratch,
        env=clean_environment())
    events = []
    for line in out.stdout.splitlines():
        try:
            events.append(json.loads(line))
        except ValueError:
            pass
    transcript = out.stdout + out.stderr
    case.assertEqual(out.returncode, 0, transcript[-4000:])
    kinds = [e.get("kind") for e in events]
    case.assertIn("load", kinds, transcript[-4000:])
    case.assertEqual([e.get("status") for e in events
                      if e.get("kind") == "peer-exit"], [0])
    # Every sub-process is the installation's own helper.
    helper = os.path.join(root, "bin", "qor-helper")
    starts = [e for e in events if e.get("kind") == "subprocess"]
    case.assertTrue(starts, transcript[-4000:])
    for start in starts:
        case.assertEqual(start.get("argv", [""])[0], helper, start)
    case.assertIn("file://" + os.path.join(root, SAMPLE_PAGE),
                  [e.get("url") for e in events if e.get("kind") == "load"])
    # The page got its configuration and the native bridge answered it.
    case.assertTrue(any(e.get("kind") == "received" and
                        e.get("name") == "GetQORConfiguration"
                        for e in events), transcript[-4000:])
    console = [e.get("message", "") for e in events
               if e.get("kind") == "console"]
    for expected in ["item: navigator.isSecureBrowser = true",
                     "page <- bounce: from the item frame"]:
        case.assertIn(expected, console, transcript[-4000:])
    return events
