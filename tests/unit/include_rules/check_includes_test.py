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
        # Inside the runtime: renderer above paint above layout; the
        # browser beside them, on common only.
        "interior": {
            "folders": {"renderer": ["paint"], "paint": ["layout"],
                        "layout": ["common"], "browser": ["common"],
                        "common": []},
            "entry_points": {"cef_runtime/src/renderer/start.cc": ["browser"]},
        },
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
    "cef_runtime/src/layout/box.h": '#include "common/table.h"\n',
    "cef_runtime/src/paint/painter.h": '#include "layout/box.h"\n',
    "cef_runtime/src/renderer/loop.h": ('#include "paint/painter.h"\n'
                                        '#include "common/table.h"\n'),
    "cef_runtime/src/renderer/start.cc": ('#include "renderer/loop.h"\n'
                                          '#include "browser/host.h"\n'),
    "cef_runtime/src/browser/host.h": '#include "common/table.h"\n',
    "cef_runtime/testing/host.h": ('#include "common/table.h"\n'
                                   '#include "paint/painter.h"\n'),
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

    def test_runtime_interior_includes_that_break_the_order_are_named(self):
        cases = [
            # (what, file, text, expected FILE:LINE)
            ("a stage including the stage above it",
             "cef_runtime/src/layout/bad.cc",
             '#include "layout/box.h"\n#include "paint/painter.h"\n',
             "cef_runtime/src/layout/bad.cc:2"),
            ("the browser including the renderer",
             "cef_runtime/src/browser/bad.cc",
             '#include "common/table.h"\n\n#include "renderer/loop.h"\n',
             "cef_runtime/src/browser/bad.cc:3"),
            ("the renderer including the browser outside its entry point",
             "cef_runtime/src/renderer/other.cc", '#include "browser/host.h"\n',
             "cef_runtime/src/renderer/other.cc:1"),
            ("a folder the rules do not know", "cef_runtime/src/stray/x.cc",
             '#include "common/table.h"\n', "cef_runtime/src/stray/x.cc:1"),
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
                self.assertIn("which the runtime's", lines[0])

    def test_the_repository_rules_hold_the_page_engine_stages(self):
        """The project's own rules, on a tree with one header per runtime
        folder: every folder may use what its rules give it, and a planted
        cross-stage include and a browser include of the renderer are
        named."""
        rules_path = os.path.join(os.path.dirname(CHECKER), "include_rules.json")
        with open(rules_path, encoding="utf-8") as f:
            rules = json.load(f)
        interior = rules["runtime"]["interior"]["folders"]
        for stage in ("script", "style", "layout", "paint", "interaction",
                      "network", "renderer", "browser"):
            self.assertIn(stage, interior)
        files = {"cef_runtime/include/cef_thing.h": ""}
        for folder in interior:
            files["cef_runtime/src/%s/unit.h" % folder] = (
                '#include "include/cef_thing.h"\n')
        planted = {
            "cef_runtime/src/layout/uses_paint.cc":
                ('#include "layout/unit.h"\n#include "paint/unit.h"\n', 2),
            "cef_runtime/src/script/uses_layout.cc":
                ('#include "layout/unit.h"\n', 1),
            "cef_runtime/src/browser/uses_renderer.cc":
                ('#include "process/unit.h"\n#include "renderer/unit.h"\n', 2),
            "cef_runtime/src/v8/uses_script.cc":
                ('#include "script/unit.h"\n', 1),
        }
        allowed = {
            "cef_runtime/src/renderer/uses_all.cc":
                "".join('#include "%s/unit.h"\n' % f for f in interior
                        if f != "browser"),
            "cef_runtime/src/paint/uses_below.cc":
                ('#include "layout/unit.h"\n#include "style/unit.h"\n'
                 '#include "script/unit.h"\n#include "network/unit.h"\n'),
        }
        for path, (text, _) in planted.items():
            files[path] = text
        files.update(allowed)
        status, out = run_checker(files, rules)
        self.assertEqual(status, 1, out)
        named = sorted(line.split(": includes ")[0] for line in out.splitlines())
        self.assertEqual(named, sorted("%s:%d" % (path, line)
                                       for path, (_, line) in planted.items()))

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
        interior_cycle = json.loads(json.dumps(RULES))
        interior_cycle["runtime"]["interior"]["folders"]["layout"] = ["paint"]
        interior_unknown = json.loads(json.dumps(RULES))
        interior_unknown["runtime"]["interior"]["folders"]["paint"] = ["gone"]
        for what, rules in (("cycle", cyclic), ("unknown", unknown),
                            ("runtime cycle", interior_cycle),
                            ("runtime unknown", interior_unknown)):
            with self.subTest(what):
                status, _ = run_checker(CLEAN_TREE, rules)
                self.assertEqual(status, 2)


if __name__ == "__main__":
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    CHECKER = sys.argv.pop(1)
    unittest.main()
