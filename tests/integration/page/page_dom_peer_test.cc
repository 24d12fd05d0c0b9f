// Pages get a real DOM: pages driven by qor-peer check the document, events,
// forms, globals, location and history, storage, focus and the order of
// asynchronous work, and report what they saw on the console; errors in
// page script reach the console with their place and do not stop the page.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/peer_runner.h"

namespace {

using qor_test::PeerRun;
using qor_test::RunPeer;

std::string Page(const std::string& name) {
  return qor_test::TestPage("page", name);
}

// The page runs its own checks and prints one console line per check; the test only matches those
// lines, so a check's detail has to come from the transcript.
TEST(PageDomPeerTest, EveryDomCheckOfThePagePasses) {
  const PeerRun run =
      RunPeer({"--jsonl", "--timeout", "60", "--url", Page("dom.html")});
  ASSERT_EQ(run.exit_status, 0) << run.Transcript();
  const std::vector<std::string> console = run.ConsoleMessages();
  // These names have to match what dom.html prints after "ok ". Listing them catches a check that
  // never ran, which the FAIL scan below would not notice.
  const char* const kChecks[] = {"parse",
                                 "create-and-tree",
                                 "inner-html",
                                 "attributes-classes-dataset-style",
                                 "events-capture-bubble",
                                 "events-stop-and-cancel",
                                 "forms",
                                 "globals",
                                 "location-history",
                                 "storage",
                                 "focus",
                                 "inserted-scripts",
                                 "inserted-script-src",
                                 "load-order",
                                 "async-order"};
  for (const char* check : kChecks)
    EXPECT_TRUE(qor_test::ContainsLine(console, std::string("ok ") + check))
        << check << "\n"
        << run.Transcript();
  // rfind with position 0 can match only at the start, so this is a prefix test. It also catches a
  // failing check that is missing from kChecks.
  for (const std::string& line : console)
    EXPECT_NE(line.rfind("FAIL", 0), 0u) << line;
}

TEST(PageDomPeerTest, FocusFromScriptReachesTheApplicationWithTheElement) {
  // name.focus() (editable), send.focus() (a button), send.blur(): the
  // client's focus reports follow each move with the real element.
  const PeerRun run =
      RunPeer({"--jsonl", "--wait-for", "ok async-order", "--exit-after-load",
               "0", "--url", Page("dom.html")});
  ASSERT_EQ(run.exit_status, 0) << run.Transcript();
  // The whole list is compared: true for name.focus(), then false for send.focus(). A third entry,
  // say one for send.blur(), would fail the test.
  EXPECT_EQ(qor_test::FocusReports(run), (std::vector<bool>{true, false}))
      << run.Transcript();
}

TEST(PageDomPeerTest, ErrorsReachTheConsoleWithTheirPlaceAndThePageGoesOn) {
  const PeerRun run =
      RunPeer({"--jsonl", "--wait-for", "page still runs", "--exit-after-load",
               "0", "--url", Page("errors.html")});
  ASSERT_EQ(run.exit_status, 0) << run.Transcript();
  const std::vector<std::string> console = run.ConsoleMessages();
  for (const char* expected : {"first script runs", "second script runs",
                               "second listener runs", "page still runs"}) {
    EXPECT_TRUE(qor_test::ContainsLine(console, expected))
        << expected << run.Transcript();
  }
  EXPECT_FALSE(qor_test::ContainsLine(console, "never reached"));

  struct Expected {
    const char* text;
    int line;
  };
  // Each text is searched for as a substring, so a prefix such as "Uncaught " does not matter. The
  // numbers are tied to errors.html: adding a line above the listener's error means 13 must become
  // 14.
  const Expected kErrors[] = {
      {"undefinedFunction is not defined", 7},
      {"Error: listener failed", 13},
      {"TypeError: timer failed", 19},
      {"Error: nobody catches this", 20},
  };
  for (const Expected& expected : kErrors) {
    bool found = false;
    // Reads the raw events because level, source and line are needed besides the text. The loop
    // does not stop at a match, so a repeated report is checked as well.
    for (const Json::Value& event : run.Events("console")) {
      const std::string message = event["message"].asString();
      if (message.find(expected.text) == std::string::npos)
        continue;
      // Set before the checks, so a wrong line number shows up as a mismatch and not as a missing
      // error.
      found = true;
      EXPECT_EQ(event["level"], "error") << message;
      EXPECT_NE(event["source"].asString().find("errors.html"),
                std::string::npos)
          << message;
      EXPECT_EQ(event["line"].asInt(), expected.line) << message;
    }
    // Without this, an error that was never reported would pass, since the expectations above run
    // only on a match.
    EXPECT_TRUE(found) << expected.text << "\n" << run.Transcript();
  }
}

}  // namespace
