"""Tests of scripts/check-includes on small fixture trees: a tree that keeps
its folder rules passes, and each planted include that breaks them is named
with its file and line.

Usage: check_includes_test.py PATH_TO_CHECK_INCLUDES
"""

import json
import os
import subprocess
import sys
import tempfile
import unittest

CHECKER = ""

# Two system folders (top above low), the runtime and tests.
RULES = {
    "system": {"top": ["low"], "low": ["cef_api"], "side": []},
    "entry_points": {"side/factory.cc": ["top"]},
    "runtime": {
        "api": "cef_runtime/include",
        "internals": ["cef_runtime/src"],
        "testing": "cef_runtime/testing",
    },
    "tests": {
        "folders": ["tests"],
        "runtime_tests": ["tests/runtime"],
    },
    "pending": [],
}

# A tree that keeps the rules. "common/table.h" exists both as a runtime
# internal and beside the system's folders, as in the real tree.
CLEAN_TREE = {
    "cef_runtime/include/cef_thing.h": "",
    "cef_runtime/src/common/table.h": '#include "include/cef_thing.h"\n',
    "cef_runtime/src/common/table.cc": '#include "common/table.h"\n',
    "cef_runtime/testing/host.h": '#include "common/table.h"\n',
    "low/low.h": '#include "include/cef_thing.h"\n',
    "top/top.h": '#include "low/low.h"\n#include <vector>\n',
    "top/top.cc": '#include "top/top.h"\n#include "low/generated_by_build.h"\n',
    "side/side.h": "",
    "side/factory.cc": '#include "side/side.h"\n#include "top/top.h"\n',
    "tests/top_test.cc": ('#include "top/top.h"\n'
                          '#include "testing/host.h"\n'
                          '#include "tests/support/kit.h"\n'),
    "tests/support/kit.h": '#include "include/cef_thing.h"\n',
    "tests/runtime/table_test.cc": '#include "common/table.h"\n',
}


def write_tree(root, files, rules):
    for path, text in files.items():
        full = os.path.join(root, path)
        os.makedirs(os.path.dirname(full), exist_ok=True)
        with open(full, "w", encoding="utf-8") as f:
            f.write(text)
    os.makedirs(os.path.join(root, "scripts"), exist_ok=True)
    with open(os.path.join(root, "scripts", "include_rules.json"), "w",
              encoding="utf-8") as f:
        json.dump(rules, f)


def run_checker(files, rules=None):
    """Runs the checker on a fixture tree; returns (status, stdout)."""
    with tempfile.TemporaryDirectory() as root:
        write_tree(root, files, rules or RULES)
        result = subprocess.run([sys.executable, CHECKER, root],
                                capture_output=True, text=True)
        return result.returncode, result.stdout


class CheckIncludesTest(unittest.TestCase):
    def test_a_tree_that_keeps_the_rules_passes(self):
        status, out = run_checker(CLEAN_TREE)
        self.assertEqual(status, 0, out)
        self.assertEqual(out, "")

    def test_each_planted_include_is_named_with_file_and_line(self):
        cases = [
            # (what, file, text, expected FILE:LINE)
            ("upward include", "low/bad.cc",
             '#include "low/low.h"\n\n#include "top/top.h"\n', "low/bad.cc:3"),
            ("runtime internal from system code", "top/internal.cc",
             '#include "common/table.h"\n', "top/internal.cc:1"),
            ("runtime internal by its full path", "top/full.cc",
             '#include "cef_runtime/src/common/table.h"\n', "top/full.cc:1"),
            ("runtime testing host from system code", "top/host.cc",
             '#include "top/top.h"\n#include "testing/host.h"\n',
             "top/host.cc:2"),
            ("test code from system code", "low/uses_kit.cc",
             '  #  include "tests/support/kit.h"\n', "low/uses_kit.cc:1"),
            ("unrelated folder", "side/other.cc",
             '#include "low/low.h"\n', "side/other.cc:1"),
            ("runtime internal from an ordinary test", "tests/top2_test.cc",
             '#include "common/table.h"\n', "tests/top2_test.cc:1"),
            ("system code from the runtime", "cef_runtime/src/uses_low.cc",
             '#include "low/low.h"\n', "cef_runtime/src/uses_low.cc:1"),
            ("system code from the API", "cef_runtime/include/cef_low.h",
             '#include "low/low.h"\n', "cef_runtime/include/cef_low.h:1"),
        ]
        for what, path, text, where in cases:
            with self.subTest(what):
                files = dict(CLEAN_TREE)
                files[path] = text
                status, out = run_checker(files)
                self.assertEqual(status, 1, out)
                lines = out.splitlines()
                self.assertEqual(len(lines), 1, out)
                self.assertTrue(lines[0].startswith(where + ": includes "),
                                out)

    def test_a_pending_entry_lets_exactly_its_include_through(self):
        files = dict(CLEAN_TREE)
        files["low/bad.cc"] = '#include "top/top.h"\n#include "top/other.h"\n'
        files["top/other.h"] = ""
        rules = dict(RULES)
        rules["pending"] = [{"file": "low/bad.cc", "include": "top/top.h",
                             "why": "moving"}]
        status, out = run_checker(files, rules)
        self.assertEqual(status, 1, out)
        self.assertEqual(out.splitlines(),
                         ['low/bad.cc:2: includes "top/other.h" (top/other.h),'
                          ' which low may not include'])

    def test_rules_with_a_cycle_or_an_unknown_folder_are_refused(self):
        cyclic = dict(RULES)
        cyclic["system"] = {"top": ["low"], "low": ["top"], "side": []}
        unknown = dict(RULES)
        unknown["system"] = {"top": ["nowhere"], "low": [], "side": []}
        for what, rules in (("cycle", cyclic), ("unknown", unknown)):
            with self.subTest(what):
                status, _ = run_checker(CLEAN_TREE, rules)
                self.assertEqual(status, 2)


if __name__ == "__main__":
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    CHECKER = sys.argv.pop(1)
    unittest.main()
