// Clicks and typing, played as qor-peer plays them, into a page whose item sits
// in an iframe: the click reaches the element under the point in the frame's
// document (with the point in the frame's viewport), the focus moves into the
// frame (the iframe element becomes the parent's focused element) and back out,
// and keys go to the focused field of the focused frame.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/peer_runner.h"
#include "tests/unit/cef_runtime_interaction/page_run.h"

namespace {

using qor_interaction_test::ConsoleLinesStartingWith;
using qor_interaction_test::PageRun;

PageRun RunWithInput(const std::vector<std::string>& input) {
  return qor_interaction_test::RunPage("input", "frame_form.html", input);
}

// frame_form.html: the field "outer" at 20,20 (300x30); the iframe at
// 20,100 (400x200, 2 px border) whose page has the field "inner" at 10,10
// and "second" at 10,60 (200x30 each); a plain box at 20,400.
constexpr char kOuterField[] = "40,35";
constexpr char kInnerField[] = "72,127";  // 50,25 in the frame
constexpr char kPlainBox[] = "100,420";

TEST(FrameInputTest, AClickFocusesTheFieldOfTheFrameAndTypingReachesIt) {
  const PageRun run = RunWithInput({"--click", kInnerField, "--type", "abc"});
  ASSERT_EQ(run.exit_status, 0) << run.Transcript();
  EXPECT_EQ(ConsoleLinesStartingWith(run, "child mousedown:"),
            std::vector<std::string>{"child mousedown: inner=50,25"})
      << run.Transcript();
  EXPECT_EQ(ConsoleLinesStartingWith(run, "child focus:"),
            std::vector<std::string>{"child focus: inner"});
  // The frame's layout boxes are in its own viewport.
  EXPECT_EQ(ConsoleLinesStartingWith(run, "child box:"),
            std::vector<std::string>{"child box: inner=true"});
  EXPECT_EQ(ConsoleLinesStartingWith(run, "child value:"),
            (std::vector<std::string>{"child value: inner=a active inner",
                                      "child value: inner=ab active inner",
                                      "child value: inner=abc active inner"}))
      << run.Transcript();
  // The parent saw no press; its focused element is the iframe.
  EXPECT_EQ(ConsoleLinesStartingWith(run, "top "),
            std::vector<std::string>{"top focus: item active item"})
      << run.Transcript();
  EXPECT_EQ(run.focus_reports, std::vector<bool>{true}) << run.Transcript();
}

TEST(FrameInputTest, TheFocusMovesIntoTheFrameAndBackOutAsInBrowsers) {
  const PageRun run =
      RunWithInput({"--click", kOuterField, "--click", kInnerField, "--type",
                    "xy", "--click", kPlainBox});
  ASSERT_EQ(run.exit_status, 0) << run.Transcript();
  EXPECT_EQ(
      ConsoleLinesStartingWith(run, "top "),
      (std::vector<std::string>{
          "top mousedown: outer active body", "top focus: outer active outer",
          "top blur: outer active body", "top focus: item active item",
          "top mousedown: plain active item", "top blur: item active body"}))
      << run.Transcript();
  EXPECT_EQ(ConsoleLinesStartingWith(run, "child focus:"),
            std::vector<std::string>{"child focus: inner"});
  EXPECT_EQ(ConsoleLinesStartingWith(run, "child blur:"),
            std::vector<std::string>{"child blur: inner"});
  EXPECT_EQ(ConsoleLinesStartingWith(run, "child input:"),
            (std::vector<std::string>{"child input: inner=x",
                                      "child input: inner=xy"}));
  // Field to field is one editable state; the plain box ends it.
  EXPECT_EQ(run.focus_reports, (std::vector<bool>{true, false}))
      << run.Transcript();
}

TEST(FrameInputTest, TabMovesThroughTheFieldsOfTheFocusedFrame) {
  const PageRun run =
      RunWithInput({"--click", kInnerField, "--key", "Tab", "--type", "z"});
  ASSERT_EQ(run.exit_status, 0) << run.Transcript();
  EXPECT_EQ(
      ConsoleLinesStartingWith(run, "child focus:"),
      (std::vector<std::string>{"child focus: inner", "child focus: second"}))
      << run.Transcript();
  EXPECT_EQ(ConsoleLinesStartingWith(run, "child input:"),
            std::vector<std::string>{"child input: second=z"});
  // The parent's field never had the keyboard.
  EXPECT_TRUE(ConsoleLinesStartingWith(run, "top focus: outer").empty());
}

TEST(FrameInputTest, TabCrossesFrameBoundariesBothWays) {
  const PageRun run = RunWithInput(
      {"--click", kOuterField, "--key", "Tab", "--key", "Tab", "--key", "Tab",
       "--key", "shift+Tab", "--key", "shift+Tab", "--type", "q"});
  ASSERT_EQ(run.exit_status, 0) << run.Transcript();
  // outer, into the frame (inner, second), out and around to outer, back
  // into the frame at its end (second), then inner.
  std::vector<std::string> focused;
  for (const std::string& line : run.ConsoleMessages()) {
    if (line.rfind("child focus: ", 0) == 0)
      focused.push_back(line.substr(13));
    else if (line.rfind("top focus: outer", 0) == 0)
      focused.push_back("outer");
  }
  EXPECT_EQ(focused, (std::vector<std::string>{"outer", "inner", "second",
                                               "outer", "second", "inner"}))
      << run.Transcript();
  EXPECT_EQ(ConsoleLinesStartingWith(run, "child input:"),
            std::vector<std::string>{"child input: inner=q"});
}

TEST(FrameInputTest, InputMethodTextGoesToTheFieldOfTheFocusedFrame) {
  const PageRun run =
      RunWithInput({"--click", kInnerField, "--ime", "\xe6\x97\xa5"});
  ASSERT_EQ(run.exit_status, 0) << run.Transcript();
  const std::vector<std::string> inputs =
      ConsoleLinesStartingWith(run, "child input:");
  ASSERT_FALSE(inputs.empty()) << run.Transcript();
  EXPECT_EQ(inputs.back(), "child input: inner=\xe6\x97\xa5");
  EXPECT_EQ(run.Events("ime-range").size(), 2u) << run.Transcript();
}

}  // namespace
