"""The README's source layout table names every top-level folder of the
source tree, and nothing that is not there.

Usage: readme_layout_test.py SOURCE_DIR
"""

import os
import re
import sys
import unittest

SOURCE_DIR = ""
# Made by scripts/install-deps, so absent from a fresh clone until then.
MADE_BY_INSTALL = {"third_party"}


def layout_folders(readme_text):
    """Folders listed in the first column of the "Source layout" table."""
    section = readme_text.split("## Source layout", 1)[1].split("\n## ", 1)[0]
    return {m.group(1) for m in re.finditer(r"^\| `([^`/]+)/` \|", section,
                                            re.MULTILINE)}


def tree_folders(root):
    """Top-level folders that hold something; an empty folder (one a tool
    left behind, say) holds no source and needs no row."""
    return {name for name in os.listdir(root)
            if os.path.isdir(os.path.join(root, name))
            and os.listdir(os.path.join(root, name))
            and not name.startswith(".") and not name.startswith("build")}


class ReadmeLayoutTest(unittest.TestCase):
    def test_layout_table_matches_the_tree(self):
        with open(os.path.join(SOURCE_DIR, "README.md"), encoding="utf-8") as f:
            listed = layout_folders(f.read())
        present = tree_folders(SOURCE_DIR)
        self.assertEqual(sorted(present - listed), [],
                         "folders missing from the README's layout")
        self.assertEqual(sorted(listed - present - MADE_BY_INSTALL), [],
                         "the README lists folders that do not exist")

    def test_reader_sees_a_missing_or_stale_row(self):
        text = "## Source layout\n\n| `app/` | x |\n| `gone/` | y |\n\n## Next\n| `later/` | z |\n"
        self.assertEqual(layout_folders(text), {"app", "gone"})


if __name__ == "__main__":
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    SOURCE_DIR = sys.argv.pop(1)
    unittest.main()
