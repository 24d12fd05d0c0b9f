// Clicks, typing and key presses on pages the renderer laid out, played in
// the test's process as qor-peer plays them:
// the element under the point gets the click and the focus, keys edit the
// focused field, Tab moves the focus, Enter submits, links navigate where
// the configuration allows, and the field is painted with its text and
// caret.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/peer_runner.h"
#include "tests/unit/cef_runtime_interaction/page_run.h"

namespace {

using qor_interaction_test::ConsoleLinesStartingWith;
using qor_interaction_test::PageRun;
using qor_test::ContainsLine;

// Runs the input test page `page` with the input options.
PageRun RunWithInput(const std::string& page,
                     const std::vector<std::string>& input) {
  return qor_interaction_test::RunPage("input", page, input);
}

// The name field of form.html is at 20,20 (300 x 30, 1 px border, 2 px
// padding); its content box starts at 23,23.
constexpr char kNameField[] = "100,35";

TEST(InputTest, AClickFocusesTheFieldUnderThePointAndReportsIt) {
  const PageRun run = RunWithInput("form.html", {"--click", kNameField});
  ASSERT_EQ(run.exit_status, 0) << run.Transcript();
  const std::vector<std::string> console = run.ConsoleMessages();
  EXPECT_TRUE(ContainsLine(console, "mousedown: name=100,35 button 0 detail 1"))
      << run.Transcript();
  EXPECT_TRUE(ContainsLine(console, "click: name=100,35 shift false"));
  EXPECT_TRUE(ContainsLine(console, "focus: name"));
  // The application's focus report: an editable element.
  EXPECT_EQ(run.focus_reports, std::vector<bool>{true}) << run.Transcript();
}

TEST(InputTest, AClickOutsideEveryFocusableElementBlurs) {
  const PageRun run =
      RunWithInput("form.html", {"--click", kNameField, "--click", "100,320"});
  ASSERT_EQ(run.exit_status, 0) << run.Transcript();
  const std::vector<std::string> console = run.ConsoleMessages();
  EXPECT_TRUE(
      ContainsLine(console, "mousedown: plain=100,320 button 0 detail 1"))
      << run.Transcript();
  EXPECT_TRUE(ContainsLine(console, "blur: name")) << run.Transcript();
  EXPECT_EQ(run.focus_reports.size(), 2u) << run.Transcript();
}

TEST(InputTest, TypingAndBackspaceEditTheFocusedField) {
  const PageRun run =
      RunWithInput("form.html", {"--click", kNameField, "--type", "abc",
                                 "--key", "Backspace", "--click", "100,320"});
  ASSERT_EQ(run.exit_status, 0) << run.Transcript();
  EXPECT_EQ(ConsoleLinesStartingWith(run, "input: name"),
            (std::vector<std::string>{"input: name=a", "input: name=ab",
                                      "input: name=abc", "input: name=ab"}))
      << run.Transcript();
  // The edited value is committed when the field loses the focus.
  EXPECT_EQ(ConsoleLinesStartingWith(run, "change: name"),
            std::vector<std::string>{"change: name=ab"});
}

TEST(InputTest, EditingKeysMoveTheCaretAndSelect) {
  struct Case {
    std::vector<std::string> keys;
    std::string value;  // the last input event's value
  } cases[] = {
      {{"ArrowLeft", "Delete"}, "abc"},
      {{"ArrowLeft", "ArrowLeft", "Backspace"}, "acd"},
      {{"Home", "Delete"}, "bcd"},
      {{"Home", "End", "Backspace"}, "abc"},
      {{"shift+ArrowLeft", "shift+ArrowLeft", "Backspace"}, "ab"},
      {{"ctrl+a", "Backspace"}, ""},
      {{"ctrl+a", "x"}, "x"},
      {{"Home", "shift+ArrowRight", "z"}, "zbcd"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> input = {"--click", kNameField, "--type", "abcd"};
    for (const std::string& key : c.keys) {
      input.push_back("--key");
      input.push_back(key);
    }
    const PageRun run = RunWithInput("form.html", input);
    ASSERT_EQ(run.exit_status, 0) << run.Transcript();
    const std::vector<std::string> inputs =
        ConsoleLinesStartingWith(run, "input: name");
    ASSERT_FALSE(inputs.empty()) << run.Transcript();
    EXPECT_EQ(inputs.back(), "input: name=" + c.value) << c.keys.front();
  }
}

TEST(InputTest, ACancelledKeydownDoesNotEdit) {
  const PageRun run = RunWithInput(
      "form.html", {"--click", "100,85", "--type", "xy", "--key", "Backspace"});
  ASSERT_EQ(run.exit_status, 0) << run.Transcript();
  EXPECT_EQ(ConsoleLinesStartingWith(run, "keydown: blocked"),
            (std::vector<std::string>{
                "keydown: blocked=x KeyX 88", "keydown: blocked=y KeyY 89",
                "keydown: blocked=Backspace Backspace 8"}))
      << run.Transcript();
  EXPECT_TRUE(ConsoleLinesStartingWith(run, "input: blocked").empty());
  const std::vector<std::string> values =
      ConsoleLinesStartingWith(run, "value: blocked");
  ASSERT_EQ(values.size(), 3u) << run.Transcript();
  EXPECT_EQ(values.back(), "value: blocked=fixed");
}

TEST(InputTest, EnterInAFieldSubmitsItsForm) {
  const PageRun run = RunWithInput(
      "form.html", {"--click", kNameField, "--type", "42", "--key", "Enter"});
  ASSERT_EQ(run.exit_status, 0) << run.Transcript();
  EXPECT_EQ(ConsoleLinesStartingWith(run, "submit:"),
            std::vector<std::string>{"submit: answers=42"})
      << run.Transcript();
}

TEST(InputTest, TheSubmitButtonSubmitsAndEnterBreaksATextareaLine) {
  const PageRun run = RunWithInput(
      "form.html", {"--click", "200,200", "--type", "one", "--key", "Enter",
                    "--type", "two", "--click", "60,265"});
  ASSERT_EQ(run.exit_status, 0) << run.Transcript();
  EXPECT_TRUE(ContainsLine(run.ConsoleMessages(), "notes: lines=\"one\\n\""))
      << run.Transcript();
  EXPECT_TRUE(ContainsLine(run.ConsoleMessages(), "change: notes=one\ntwo"));
  EXPECT_EQ(ConsoleLinesStartingWith(run, "submit:"),
            std::vector<std::string>{"submit: answers="});
}

TEST(InputTest, CheckboxAndItsLabelToggleIt) {
  const PageRun run =
      RunWithInput("form.html", {"--click", "30,130", "--click", "80,130"});
  ASSERT_EQ(run.exit_status, 0) << run.Transcript();
  EXPECT_EQ(
      ConsoleLinesStartingWith(run, "change: agree"),
      (std::vector<std::string>{"change: agree=true", "change: agree=false"}))
      << run.Transcript();
}

TEST(InputTest, TabAndShiftTabFollowTheTabOrder) {
  const PageRun run = RunWithInput(
      "tab_order.html", {"--key", "Tab", "--key", "Tab", "--key", "Tab",
                         "--key", "Tab", "--key", "shift+Tab"});
  ASSERT_EQ(run.exit_status, 0) << run.Transcript();
  EXPECT_EQ(ConsoleLinesStartingWith(run, "focus:"),
            (std::vector<std::string>{"focus: c", "focus: b", "focus: a",
                                      "focus: f", "focus: a"}))
      << run.Transcript();
}

TEST(InputTest, PointerMovesGiveOverOutEnterLeaveAndCursors) {
  const PageRun run =
      RunWithInput("form.html", {"--move", "100,320", "--move", "110,330",
                                 "--move", "100,35", "--move", "5,5"});
  ASSERT_EQ(run.exit_status, 0) << run.Transcript();
  std::vector<std::string> moves;
  for (const std::string& line : run.ConsoleMessages()) {
    if (line.compare(0, 5, "mouse") == 0 && line.find("mousedown") != 0)
      moves.push_back(line);
  }
  EXPECT_EQ(moves,
            (std::vector<std::string>{"mouseover: plain", "mouseenter: plain",
                                      "mouseout: plain", "mouseleave: plain"}))
      << run.Transcript();
  // The I-beam over the field, the arrow again off it; nothing for the
  // move within the same box.
  std::vector<std::string> cursors;
  for (const Json::Value& event : run.Events("cursor"))
    cursors.push_back(event["type"].asString());
  EXPECT_EQ(cursors, (std::vector<std::string>{"ibeam", "pointer"}))
      << run.Transcript();
}

TEST(InputTest, TheFocusedFieldIsPaintedWithItsTextAndCaret) {
  // The name field's content box, inside its border.
  const int x = 22, y = 22, w = 297, h = 29;
  const PageRun idle = RunWithInput("form.html", {});
  const PageRun focused = RunWithInput("form.html", {"--click", kNameField});
  const PageRun typed =
      RunWithInput("form.html", {"--click", kNameField, "--type", "WWWW"});
  ASSERT_EQ(idle.exit_status, 0) << idle.Transcript();
  ASSERT_EQ(focused.exit_status, 0) << focused.Transcript();
  ASSERT_EQ(typed.exit_status, 0) << typed.Transcript();
  const auto& idle_picture = idle.picture;
  const auto& focused_picture = focused.picture;
  const auto& typed_picture = typed.picture;
  // Empty and not focused: nothing inside the box.
  EXPECT_EQ(idle_picture.DarkPixels(x, y, w, h), 0);
  // Focused: the caret, a thin line at the start of the box.
  const int caret = focused_picture.DarkPixels(x, y, w, h);
  EXPECT_GT(caret, 10);
  EXPECT_LT(caret, 2 * h);
  EXPECT_EQ(focused_picture.DarkPixels(x + 10, y, w - 10, h), 0);
  // Typed: the text (and the caret after it).
  EXPECT_GT(typed_picture.DarkPixels(x, y, 80, h), 100);
  EXPECT_EQ(typed_picture.DarkPixels(x + 120, y, w - 120, h), 0);
}

}  // namespace
