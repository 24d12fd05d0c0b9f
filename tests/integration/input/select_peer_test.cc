// End to end through the real processes: qor-peer opens a select's option
// list with a click and chooses an option. Every select and radio case
// also runs in the test's own process
// (tests/unit/cef_runtime_interaction/select_test.cc).
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/peer_runner.h"
#include "tests/support/png_picture.h"
#include "tests/support/temp_dir.h"

namespace {

using qor_test::ConsoleLinesStartingWith;
using qor_test::PeerRun;

// The select #fruit of select.html: its box is 20,20 (126 x 21); its
// option list opens below it, one 18 px row per option from y 41.
constexpr char kFruit[] = "60,30";
constexpr char kCherryRow[] = "60,85";  // the third row: 77 to 95

PeerRun RunSelectPage(const std::vector<std::string>& input,
                      const std::string& screenshot = "") {
  return qor_test::RunPeerWithInput(
      qor_test::TestPage("input", "select.html"), input,
      qor_test::InputRunOptions{"500x300", screenshot});
}

TEST(SelectPeerTest, AClickOpensTheListAndAClickOnAnOptionSelectsIt) {
  const PeerRun run = RunSelectPage({"--click", kFruit, "--click", kCherryRow});
  ASSERT_EQ(run.exit_status, 0) << run.Transcript();
  EXPECT_EQ(qor_test::NamedLine(run.ConsoleMessages(), "initial"), "apple 0");
  EXPECT_EQ(ConsoleLinesStartingWith(run, "input "),
            std::vector<std::string>{"input cherry"});
  EXPECT_EQ(ConsoleLinesStartingWith(run, "change "),
            std::vector<std::string>{"change cherry 2 1"});
}

}  // namespace
