// End to end through the real processes: qor-peer clicks and types on a
// form (the focus report reaches the browser from the application) and
// follows links where the configuration allows. The click, key and paint
// cases run in the test's own process
// (tests/unit/cef_runtime_interaction/input_test.cc).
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

}  // namespace
