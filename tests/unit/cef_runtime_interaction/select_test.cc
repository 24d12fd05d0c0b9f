// Clicks and key presses, played as qor-peer plays them, on select lists and
// radio groups: a click opens a select's option list (painted over the page
// under it), a click on an option selects it and closes the list, arrow keys
// change a focused select and move the checked radio within its group, and each
// change reaches the page with input and change events.
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/peer_runner.h"
#include "tests/unit/cef_runtime_interaction/page_run.h"

namespace {

using qor_interaction_test::ConsoleLinesStartingWith;
using qor_interaction_test::PageRun;

// The select #fruit of select.html: its box is 20,20 (126 x 21); its
// option list opens below it, one 18 px row per option from y 41.
constexpr char kFruit[] = "60,30";
constexpr char kCherryRow[] = "60,85";  // the third row: 77 to 95

PageRun RunSelectPage(const std::vector<std::string>& input) {
  return qor_interaction_test::RunPage("input", "select.html", input,
                                       "500x300");
}

TEST(SelectTest, AClickOpensTheListAndAClickOnAnOptionSelectsIt) {
  const PageRun run = RunSelectPage({"--click", kFruit, "--click", kCherryRow});
  ASSERT_EQ(run.exit_status, 0) << run.Transcript();
  EXPECT_EQ(qor_test::NamedLine(run.ConsoleMessages(), "initial"), "apple 0");
  EXPECT_EQ(ConsoleLinesStartingWith(run, "input "),
            std::vector<std::string>{"input cherry"});
  EXPECT_EQ(ConsoleLinesStartingWith(run, "change "),
            std::vector<std::string>{"change cherry 2 1"});
}

TEST(SelectTest, TheOpenListIsPaintedOverThePageAndClosesAfterAChoice) {
  struct Case {
    std::vector<std::string> input;
    uint32_t first_row;  // at 130,45: the first option's row
    uint32_t third_row;  // at 130,90: the third row, over the green box
  } cases[] = {
      // Closed: the page and the green box where the list would be.
      {{}, 0xffffff, 0x00ff00},
      // Open: the highlighted first row, the list's white over the box.
      {{"--click", kFruit}, 0x0075d7, 0xffffff},
      // Chosen: the list is gone.
      {{"--click", kFruit, "--click", kCherryRow}, 0xffffff, 0x00ff00},
      // Escape closes it.
      {{"--click", kFruit, "--key", "Escape"}, 0xffffff, 0x00ff00},
  };
  for (const Case& c : cases) {
    const PageRun run = RunSelectPage(c.input);
    ASSERT_EQ(run.exit_status, 0) << run.Transcript();
    const auto& picture = run.picture;
    EXPECT_EQ(picture.At(130, 45), c.first_row) << c.input.size();
    EXPECT_EQ(picture.At(130, 90), c.third_row) << c.input.size();
  }
}

TEST(SelectTest, ACancelledMousedownKeepsTheListClosed) {
  // #locked is at 300,100 (126 x 21); its list would cover 300,121 on.
  const PageRun run = RunSelectPage({"--click", "340,110"});
  ASSERT_EQ(run.exit_status, 0) << run.Transcript();
  const auto& picture = run.picture;
  EXPECT_EQ(picture.At(410, 125), 0xffffffu);
  // Without the listener's cancel the same click opens it.
  const PageRun open_run = RunSelectPage({"--click", kFruit});
  ASSERT_EQ(open_run.exit_status, 0) << open_run.Transcript();
  const auto& open_picture = open_run.picture;
  EXPECT_EQ(open_picture.At(130, 45), 0x0075d7u);
}

TEST(SelectTest, ArrowKeysChangeAFocusedClosedSelect) {
  struct Case {
    std::vector<std::string> keys;
    std::vector<std::string> changes;
  } cases[] = {
      {{"ArrowDown"}, {"change banana 1 1"}},
      {{"ArrowDown", "ArrowDown", "ArrowDown"},
       {"change banana 1 1", "change cherry 2 1"}},
      {{"ArrowUp"}, {}},
      {{"ArrowDown", "ArrowUp"}, {"change banana 1 1", "change apple 0 1"}},
  };
  for (const Case& c : cases) {
    // The click focuses the select and opens its list; Escape closes it.
    std::vector<std::string> input = {"--click", kFruit, "--key", "Escape"};
    for (const std::string& key : c.keys) {
      input.push_back("--key");
      input.push_back(key);
    }
    const PageRun run = RunSelectPage(input);
    ASSERT_EQ(run.exit_status, 0) << run.Transcript();
    EXPECT_EQ(ConsoleLinesStartingWith(run, "change "), c.changes)
        << c.keys.size();
  }
}

TEST(SelectTest, ArrowKeysInAnOpenListMoveTheHighlightAndEnterChooses) {
  const PageRun run = RunSelectPage({"--click", kFruit, "--key", "ArrowDown",
                                     "--key", "ArrowDown", "--key", "Enter"});
  ASSERT_EQ(run.exit_status, 0) << run.Transcript();
  EXPECT_EQ(ConsoleLinesStartingWith(run, "change "),
            std::vector<std::string>{"change cherry 2 1"});
}

TEST(SelectTest, AClickOnAListBoxRowSelectsIt) {
  // #sizes is at 20,200: rows of 18 px from y 201.
  const PageRun run = RunSelectPage({"--click", "60,230"});
  ASSERT_EQ(run.exit_status, 0) << run.Transcript();
  EXPECT_EQ(ConsoleLinesStartingWith(run, "sizes "),
            std::vector<std::string>{"sizes Medium"});
}

TEST(SelectTest, ArrowKeysMoveTheCheckedRadioWithinItsGroup) {
  struct Case {
    std::vector<std::string> keys;
    std::vector<std::string> changes;
  } cases[] = {
      {{"ArrowDown"}, {"radio-change b focused b checked b"}},
      {{"ArrowRight", "ArrowRight"},
       {"radio-change b focused b checked b",
        "radio-change c focused c checked c"}},
      // Up from the first wraps to the last.
      {{"ArrowUp"}, {"radio-change c focused c checked c"}},
  };
  for (const Case& c : cases) {
    // The first radio (checked) is at 300,20 + 4,3 margin: 13 x 13.
    std::vector<std::string> input = {"--click", "310,29"};
    for (const std::string& key : c.keys) {
      input.push_back("--key");
      input.push_back(key);
    }
    const PageRun run = RunSelectPage(input);
    ASSERT_EQ(run.exit_status, 0) << run.Transcript();
    EXPECT_EQ(ConsoleLinesStartingWith(run, "radio-change "), c.changes)
        << c.keys.size();
    EXPECT_EQ(ConsoleLinesStartingWith(run, "radio input ").size(),
              c.changes.size());
  }
}

}  // namespace
