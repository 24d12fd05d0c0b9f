// qor-peer clicks, types and presses keys on pages the renderer laid out:
// the element under the point gets the click and the focus, keys edit the
// focused field, Tab moves the focus, Enter submits, links navigate where
// the configuration allows, and the field is painted with its text and
// caret.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/peer_runner.h"
#include "tests/support/png_picture.h"
#include "tests/support/temp_dir.h"

namespace {

using qor_test::ConsoleLinesStartingWith;
using qor_test::ContainsLine;
using qor_test::PeerRun;

// Runs the input test page `page` with the input options.
PeerRun RunWithInput(const std::string& page,
                     const std::vector<std::string>& input,
                     const std::string& screenshot = "") {
  return qor_test::RunPeerWithInput(qor_test::TestPage("input", page), input,
                                    qor_test::InputRunOptions{"", screenshot});
}

// The name field of form.html is at 20,20 (300 x 30, 1 px border, 2 px
// padding); its content box starts at 23,23.
constexpr char kNameField[] = "100,35";

TEST(InputPeerTest, AClickFocusesTheFieldUnderThePointAndReportsIt) {
  const PeerRun run = RunWithInput("form.html", {"--click", kNameField});
  ASSERT_EQ(run.exit_status, 0) << run.Transcript();
  const std::vector<std::string> console = run.ConsoleMessages();
  EXPECT_TRUE(ContainsLine(console, "mousedown: name=100,35 button 0 detail 1"))
      << run.Transcript();
  EXPECT_TRUE(ContainsLine(console, "click: name=100,35 shift false"));
  EXPECT_TRUE(ContainsLine(console, "focus: name"));
  // The application's focus report: an editable element.
  EXPECT_EQ(qor_test::FocusReports(run), std::vector<bool>{true})
      << run.Transcript();
}

TEST(InputPeerTest, AClickOutsideEveryFocusableElementBlurs) {
  const PeerRun run =
      RunWithInput("form.html", {"--click", kNameField, "--click", "100,320"});
  ASSERT_EQ(run.exit_status, 0) << run.Transcript();
  const std::vector<std::string> console = run.ConsoleMessages();
  EXPECT_TRUE(
      ContainsLine(console, "mousedown: plain=100,320 button 0 detail 1"))
      << run.Transcript();
  EXPECT_TRUE(ContainsLine(console, "blur: name")) << run.Transcript();
  EXPECT_EQ(qor_test::FocusReports(run).size(), 2u) << run.Transcript();
}

TEST(InputPeerTest, TypingAndBackspaceEditTheFocusedField) {
  const PeerRun run =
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

TEST(InputPeerTest, EditingKeysMoveTheCaretAndSelect) {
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
    const PeerRun run = RunWithInput("form.html", input);
    ASSERT_EQ(run.exit_status, 0) << run.Transcript();
    const std::vector<std::string> inputs =
        ConsoleLinesStartingWith(run, "input: name");
    ASSERT_FALSE(inputs.empty()) << run.Transcript();
    EXPECT_EQ(inputs.back(), "input: name=" + c.value) << c.keys.front();
  }
}

TEST(InputPeerTest, ACancelledKeydownDoesNotEdit) {
  const PeerRun run = RunWithInput(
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

TEST(InputPeerTest, EnterInAFieldSubmitsItsForm) {
  const PeerRun run = RunWithInput(
      "form.html", {"--click", kNameField, "--type", "42", "--key", "Enter"});
  ASSERT_EQ(run.exit_status, 0) << run.Transcript();
  EXPECT_EQ(ConsoleLinesStartingWith(run, "submit:"),
            std::vector<std::string>{"submit: answers=42"})
      << run.Transcript();
}

TEST(InputPeerTest, TheSubmitButtonSubmitsAndEnterBreaksATextareaLine) {
  const PeerRun run = RunWithInput(
      "form.html", {"--click", "200,200", "--type", "one", "--key", "Enter",
                    "--type", "two", "--click", "60,265"});
  ASSERT_EQ(run.exit_status, 0) << run.Transcript();
  EXPECT_TRUE(ContainsLine(run.ConsoleMessages(), "notes: lines=\"one\\n\""))
      << run.Transcript();
  EXPECT_TRUE(ContainsLine(run.ConsoleMessages(), "change: notes=one\ntwo"));
  EXPECT_EQ(ConsoleLinesStartingWith(run, "submit:"),
            std::vector<std::string>{"submit: answers="});
}

TEST(InputPeerTest, CheckboxAndItsLabelToggleIt) {
  const PeerRun run =
      RunWithInput("form.html", {"--click", "30,130", "--click", "80,130"});
  ASSERT_EQ(run.exit_status, 0) << run.Transcript();
  EXPECT_EQ(
      ConsoleLinesStartingWith(run, "change: agree"),
      (std::vector<std::string>{"change: agree=true", "change: agree=false"}))
      << run.Transcript();
}

TEST(InputPeerTest, TabAndShiftTabFollowTheTabOrder) {
  const PeerRun run = RunWithInput(
      "tab_order.html", {"--key", "Tab", "--key", "Tab", "--key", "Tab",
                         "--key", "Tab", "--key", "shift+Tab"});
  ASSERT_EQ(run.exit_status, 0) << run.Transcript();
  EXPECT_EQ(ConsoleLinesStartingWith(run, "focus:"),
            (std::vector<std::string>{"focus: c", "focus: b", "focus: a",
                                      "focus: f", "focus: a"}))
      << run.Transcript();
}

TEST(InputPeerTest, LinksNavigateOnlyWhereAllowed) {
  struct Case {
    const char* point;
    bool navigates;
  } cases[] = {{"60,35", true}, {"60,85", false}, {"60,135", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.point);
    const PeerRun run = RunWithInput("links.html", {"--click", c.point});
    ASSERT_EQ(run.exit_status, 0) << run.Transcript();
    EXPECT_EQ(ContainsLine(run.ConsoleMessages(), "second page"), c.navigates)
        << run.Transcript();
    for (const Json::Value& load : run.Events("load"))
      EXPECT_EQ(load["url"].asString().find("ftp:"), std::string::npos);
  }
}

TEST(InputPeerTest, PointerMovesGiveOverOutEnterLeaveAndCursors) {
  const PeerRun run =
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

TEST(InputPeerTest, TheFocusedFieldIsPaintedWithItsTextAndCaret) {
  qor_test::TempDir dir("qor-input");
  // The name field's content box, inside its border.
  const int x = 22, y = 22, w = 297, h = 29;
  const std::string idle = dir.path() + "/idle.png";
  const std::string focused = dir.path() + "/focused.png";
  const std::string typed = dir.path() + "/typed.png";
  ASSERT_EQ(RunWithInput("form.html", {}, idle).exit_status, 0);
  ASSERT_EQ(
      RunWithInput("form.html", {"--click", kNameField}, focused).exit_status,
      0);
  ASSERT_EQ(RunWithInput("form.html", {"--click", kNameField, "--type", "WWWW"},
                         typed)
                .exit_status,
            0);
  qor_test::PngPicture idle_picture(idle), focused_picture(focused),
      typed_picture(typed);
  ASSERT_TRUE(idle_picture.ok() && focused_picture.ok() && typed_picture.ok());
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
