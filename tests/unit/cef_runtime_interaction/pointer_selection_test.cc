// Pointing, pressing and dragging on pointer.html, played as qor-peer
// plays them: the hovered box is
// painted with its :hover style and loses it when the pointer leaves, a
// click puts the caret at the character under the pointer, dragging or
// double and triple clicking select in fields, and dragging over page text
// selects it (window.getSelection()) so that it can be dragged on.
//
// pointer.html uses DejaVu Sans Mono 20px (12.04 px a character): the
// field's text starts at x 20 (line centred on y 35), the textarea's at
// 20,80, the paragraph "Hello brave new world" at 20,200.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/peer_runner.h"
#include "tests/unit/cef_runtime_interaction/page_run.h"

namespace {

using qor_interaction_test::ConsoleLinesStartingWithAny;
using qor_interaction_test::PageRun;
using qor_test::ContainsLine;

PageRun RunPointer(const std::vector<std::string>& input) {
  return qor_interaction_test::RunPage("input", "pointer.html", input);
}

// --- Hover -------------------------------------------------------------------

// #hover (400,20 100x40) is blue, red while hovered; its child at 410,30
// passes the hover on to it. The probe is outside the child.
TEST(PointerSelectionTest, TheHoveredBoxIsPaintedWithItsHoverStyle) {
  constexpr uint32_t kBlue = 0x0000ff, kRed = 0xff0000;
  const struct {
    const char* name;
    std::vector<std::string> moves;
    uint32_t colour;
  } kCases[] = {
      {"never hovered", {}, kBlue},
      {"pointer on the box", {"--move", "480,50"}, kRed},
      {"pointer on its child", {"--move", "415,35"}, kRed},
      {"pointer moved off again",
       {"--move", "480,50", "--move", "700,500"},
       kBlue},
  };
  for (const auto& c : kCases) {
    const PageRun run = RunPointer(c.moves);
    ASSERT_EQ(run.exit_status, 0) << c.name << "\n" << run.Transcript();
    const auto& picture = run.picture;
    EXPECT_EQ(picture.At(480, 50), c.colour) << c.name;
    EXPECT_EQ(picture.At(401, 21), c.colour) << c.name;
  }
}

// --- Text fields -------------------------------------------------------------

TEST(PointerSelectionTest, PointerInputPutsTheCaretAndSelectsInFields) {
  const struct {
    const char* name;
    std::vector<std::string> input;
    std::vector<std::string> expected;  // select: and input: lines
  } kCases[] = {
      {"a click after the third character, then typing",
       {"--click", "56,35", "--type", "X"},
       {"input: field=abcXdef [4,4]"}},
      {"a click before the first character",
       {"--click", "21,35", "--type", "X"},
       {"input: field=Xabcdef [1,1]"}},
      {"a click right of the text",
       {"--click", "250,35", "--type", "X"},
       {"input: field=abcdefX [7,7]"}},
      {"a drag over cde, then typing replaces it",
       {"--drag", "45,35,82,35", "--type", "Z"},
       {"select: field=abcdef [2,5]", "input: field=abZf [3,3]"}},
      {"a drag leftwards selects the same way",
       {"--drag", "82,35,45,35", "--type", "Z"},
       {"select: field=abcdef [2,5]", "input: field=abZf [3,3]"}},
      {"shift+click extends from the caret",
       {"--click", "32,35", "--click", "shift+80,35", "--type", "Q"},
       {"select: field=abcdef [1,5]", "input: field=aQf [2,2]"}},
      {"a double click selects the word under the pointer",
       {"--click", "74,90,2"},
       {"select: notes=one two\nthree [4,7]"}},
      {"a triple click selects everything",
       {"--click", "74,90,3"},
       {"select: notes=one two\nthree [4,7]",
        "select: notes=one two\nthree [0,13]"}},
      {"a click on the second line of the textarea",
       {"--click", "45,113", "--type", "-"},
       {"input: notes=one two\nth-ree [11,11]"}},
  };
  for (const auto& c : kCases) {
    const PageRun run = RunPointer(c.input);
    ASSERT_EQ(run.exit_status, 0) << c.name << "\n" << run.Transcript();
    EXPECT_EQ(ConsoleLinesStartingWithAny(run, {"select:", "input:"}),
              c.expected)
        << c.name << "\n"
        << run.Transcript();
  }
}

// --- Page text ---------------------------------------------------------------

TEST(PointerSelectionTest, DraggingOverPageTextSelectsIt) {
  const struct {
    const char* name;
    std::vector<std::string> input;
    std::string last_selection;
  } kCases[] = {
      {"a drag from the e of Hello into brave",
       {"--drag", "30,212,150,212"},
       "selection: \"ello brave\""},
      {"a drag backwards",
       {"--drag", "150,212,30,212"},
       "selection: \"ello brave\""},
      {"a click elsewhere clears it",
       {"--drag", "30,212,150,212", "--click", "300,500"},
       "selection: \"\""},
      {"a double click selects a word",
       {"--click", "110,212,2"},
       "selection: \"brave\""},
      {"a triple click selects the paragraph",
       {"--click", "110,212,3"},
       "selection: \"Hello brave new world\""},
      {"shift+click extends the selection",
       {"--drag", "30,212,150,212", "--click", "shift+200,212"},
       "selection: \"ello brave new\""},
      {"text styled user-select:none is not selected",
       {"--drag", "30,272,150,272"},
       "selection: \"\""},
  };
  for (const auto& c : kCases) {
    const PageRun run = RunPointer(c.input);
    ASSERT_EQ(run.exit_status, 0) << c.name << "\n" << run.Transcript();
    const std::vector<std::string> selections =
        ConsoleLinesStartingWithAny(run, {"selection:"});
    ASSERT_FALSE(selections.empty()) << c.name << "\n" << run.Transcript();
    EXPECT_EQ(selections.back(), c.last_selection) << c.name;
  }
}

TEST(PointerSelectionTest, TheSelectedTextIsPaintedHighlighted) {
  const PageRun plain = RunPointer({});
  const PageRun selected = RunPointer({"--drag", "30,212,150,212"});
  ASSERT_EQ(plain.exit_status, 0) << plain.Transcript();
  ASSERT_EQ(selected.exit_status, 0) << selected.Transcript();
  const auto& before = plain.picture;
  const auto& after = selected.picture;
  // The top row of the line box holds no glyph: white, bluish where the
  // selection ("ello brave", x 32 to 152) covers it.
  EXPECT_EQ(before.At(100, 201), 0xffffffu);
  const uint32_t highlight = after.At(100, 201);
  EXPECT_NE(highlight, 0xffffffu);
  EXPECT_GT(highlight & 0xff, (highlight >> 16) & 0xff)
      << std::hex << highlight;
  EXPECT_EQ(after.At(25, 201), 0xffffffu);   // H is not selected
  EXPECT_EQ(after.At(250, 201), 0xffffffu);  // nor is "world"
}

TEST(PointerSelectionTest, SelectedTextDragsWithItsText) {
  // Select "ello brave", then drag from inside it to #target (20,320).
  const PageRun run =
      RunPointer({"--drag", "30,212,150,212", "--drag", "80,212,100,330"});
  ASSERT_EQ(run.exit_status, 0) << run.Transcript();
  const std::vector<Json::Value> starts = run.Events("drag-start");
  ASSERT_EQ(starts.size(), 1u) << run.Transcript();
  EXPECT_EQ(starts[0]["text"].asString(), "ello brave");
  const std::vector<std::string> lines =
      ConsoleLinesStartingWithAny(run, {"dragstart:", "drop:"});
  EXPECT_TRUE(ContainsLine(lines, "dragstart: text ello brave"))
      << run.Transcript();
  EXPECT_TRUE(ContainsLine(lines, "drop: ello brave")) << run.Transcript();
}

TEST(PointerSelectionTest, CtrlAOutsideAFieldSelectsThePageText) {
  const PageRun run = RunPointer({"--click", "500,500", "--key", "ctrl+a"});
  ASSERT_EQ(run.exit_status, 0) << run.Transcript();
  const std::vector<std::string> lines =
      ConsoleLinesStartingWithAny(run, {"keyup selection:"});
  ASSERT_FALSE(lines.empty()) << run.Transcript();
  // The user-select:none paragraph is left out.
  EXPECT_EQ(lines.back(), "keyup selection: \"Hello brave new world\"");
  // In a field, Ctrl+A selects the field's text instead.
  const PageRun in_field =
      RunPointer({"--click", "56,35", "--key", "ctrl+a", "--type", "Y"});
  EXPECT_TRUE(ContainsLine(ConsoleLinesStartingWithAny(in_field, {"input:"}),
                           "input: field=Y [1,1]"))
      << in_field.Transcript();
}

}  // namespace
