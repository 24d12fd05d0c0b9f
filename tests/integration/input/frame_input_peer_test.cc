// End to end through the real processes: qor-peer clicks and types into a
// page whose item sits in an iframe, and composes into the frame's field;
// the focus moves into the frame and back out, with the application's
// focus reports. Every frame input case also runs in the test's own
// process (tests/unit/cef_runtime_interaction/frame_input_test.cc).
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/peer_runner.h"

namespace {

using qor_test::ConsoleLinesStartingWith;
using qor_test::FocusReports;
using qor_test::PeerRun;

PeerRun RunWithInput(const std::vector<std::string>& input) {
  return qor_test::RunPeerWithInput(
      qor_test::TestPage("input", "frame_form.html"), input);
}

// frame_form.html: the field "outer" at 20,20 (300x30); the iframe at
// 20,100 (400x200, 2 px border) whose page has the field "inner" at 10,10
// and "second" at 10,60 (200x30 each); a plain box at 20,400.
constexpr char kOuterField[] = "40,35";
constexpr char kInnerField[] = "72,127";  // 50,25 in the frame
constexpr char kPlainBox[] = "100,420";

TEST(FrameInputPeerTest, TheFocusMovesIntoTheFrameAndBackOutAsInBrowsers) {
  const PeerRun run =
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
  EXPECT_EQ(FocusReports(run), (std::vector<bool>{true, false}))
      << run.Transcript();
}

TEST(FrameInputPeerTest, InputMethodTextGoesToTheFieldOfTheFocusedFrame) {
  const PeerRun run =
      RunWithInput({"--click", kInnerField, "--ime", "\xe6\x97\xa5"});
  ASSERT_EQ(run.exit_status, 0) << run.Transcript();
  const std::vector<std::string> inputs =
      ConsoleLinesStartingWith(run, "child input:");
  ASSERT_FALSE(inputs.empty()) << run.Transcript();
  EXPECT_EQ(inputs.back(), "child input: inner=\xe6\x97\xa5");
  EXPECT_EQ(run.Events("ime-range").size(), 2u) << run.Transcript();
}

}  // namespace
