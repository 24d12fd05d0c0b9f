"""README is a newcomer's page that links the reference pages in docs/; the
source layout table (in docs/development.md) names every top-level folder
of the source tree, and nothing that is not there; every relative link of
README and the docs pages leads to a file of the tree.

Usage: readme_layout_test.py SOURCE_DIR
"""

import os
import re
import sys
import unittest

SOURCE_DIR = ""
# Made by scripts/install-deps, so absent from a fresh clone until then.
MADE_BY_INSTALL = {"third_party"}
LAYOUT_PAGE = "docs/development.md"


def read(relative):
    with open(os.path.join(SOURCE_DIR, relative), encoding="utf-8") as f:
        return f.read()


def layout_folders(page_text):
    """Folders listed in the first column of the "Source layout" table."""
    section = page_text.split("## Source layout", 1)[1].split("\n## ", 1)[0]
    return {m.group(1) for m in re.finditer(r"^\| `([^`/]+)/` \|", section,
                                            re.MULTILINE)}


def tree_folders(root):
    """Top-level folders that hold something; an empty folder (one a tool
    left behind, say) holds no source and needs no row."""
    return {name for name in os.listdir(root)
            if os.path.isdir(os.path.join(root, name))
            and os.listdir(os.path.join(root, name))
            and not name.startswith(".") and not name.startswith("build")}


def relative_links(text):
    """Targets of the page's Markdown links and pictures that are not URLs
    or anchors, without their #fragment."""
    targets = re.findall(r"\]\(([^)\s]+)\)", text)
    return [t.split("#", 1)[0] for t in targets
            if not re.match(r"[a-z]+:", t) and not t.startswith("#")]


def docs_pages():
    return sorted("docs/" + name
                  for name in os.listdir(os.path.join(SOURCE_DIR, "docs"))
                  if name.endswith(".md"))


class ReadmeLayoutTest(unittest.TestCase):
    def test_layout_table_matches_the_tree(self):
        listed = layout_folders(read(LAYOUT_PAGE))
        present = tree_folders(SOURCE_DIR)
        self.assertEqual(sorted(present - listed), [],
                         "folders missing from the source layout")
        self.assertEqual(sorted(listed - present - MADE_BY_INSTALL), [],
                         "the source layout lists folders that do not exist")

    def test_reader_sees_a_missing_or_stale_row(self):
        text = "## Source layout\n\n| `app/` | x |\n| `gone/` | y |\n\n## Next\n| `later/` | z |\n"
        self.assertEqual(layout_folders(text), {"app", "gone"})

    def test_readme_links_every_docs_page(self):
        linked = {t for t in relative_links(read("README.md"))
                  if t.startswith("docs/") and t.endswith(".md")}
        self.assertEqual(sorted(linked), docs_pages())

    def test_every_relative_link_leads_to_a_file(self):
        for page in ["README.md"] + docs_pages():
            folder = os.path.dirname(page)
            for target in relative_links(read(page)):
                with self.subTest(page=page, target=target):
                    path = os.path.normpath(
                        os.path.join(SOURCE_DIR, folder, target))
                    self.assertTrue(os.path.exists(path), path)

    def test_reader_finds_relative_links_only(self):
        text = ("[a](docs/a.md) ![p](docs/p.png) [u](https://x/y.md) "
                "[s](#top) [f](../README.md#the-two-commands)")
        self.assertEqual(relative_links(text),
                         ["docs/a.md", "docs/p.png", "../README.md"])


if __name__ == "__main__":
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    SOURCE_DIR = sys.argv.pop(1)
    unittest.main()
