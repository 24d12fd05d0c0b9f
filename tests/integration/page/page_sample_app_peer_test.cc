// The sample assessment (examples/assessment) as the demo runs it: its
// interface is built from script, the demo student answers a text item and
// two multiple-choice items, moves between them and submits; the answers
// are kept in sessionStorage and reach native code as an event.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/peer_runner.h"

namespace {

TEST(PageSampleAppPeerTest, DemoStudentAnswersMovesAndSubmits) {
  const qor_test::PeerRun run = qor_test::RunPeer(
      {"--jsonl", "--config", qor_test::SourcePath("examples/config.json"),
       "--url", qor_test::SourcePath("examples/assessment/index.html")});
  ASSERT_EQ(run.exit_status, 0) << run.Transcript();
  const std::vector<std::string> console = run.ConsoleMessages();
  const std::string answers =
      "[{\"item\":\"q1\",\"answer\":\"42\"},{\"item\":\"q2\",\"answer\":"
      "\"23\"},{\"item\":\"q3\",\"answer\":\"6\"}]";
  for (const std::string& expected :
       {std::string("app: built 3 items, 0 answered so far"),
        std::string("app: answered q1 = \"42\""),
        std::string("app: item 2 of 3"),
        std::string("app: answered q2 = \"23\""),
        std::string("app: answered q3 = \"6\""),
        std::string("app: submitted 3 of 3 answers"),
        std::string("app: item 1 of 3"),
        std::string("page: sessionStorage keeps "
                    "{\"q1\":\"42\",\"q2\":\"23\",\"q3\":\"6\"}"),
        "page -> AssessmentSubmitted: " + answers}) {
    EXPECT_TRUE(qor_test::ContainsLine(console, expected))
        << "missing: " << expected << "\n"
        << run.Transcript();
  }
  // The submitted answers left the page for the browser process.
  const int received = run.IndexOf("received", "event");
  bool submitted = false;
  for (const Json::Value& event : run.events) {
    if (event["kind"].asString() == "received" &&
        event["name"].asString() == "event" && event["args"].size() == 2 &&
        event["args"][0]["value"].asString() == "AssessmentSubmitted") {
      submitted = event["args"][1]["value"].asString() == answers;
    }
  }
  EXPECT_GE(received, 0) << run.Transcript();
  EXPECT_TRUE(submitted) << run.Transcript();
}

}  // namespace
