// qor-helper driven by qor-peer --jsonl: sub-processes and their switches,
// loads of a page with frames, console output, cefQuery answers, focus
// reports, quit, the time limit, and the helper's exit status.
#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/process_messages.h"
#include "tests/support/peer_runner.h"

namespace {

namespace messages = qor::messages;
using qor_test::PeerRun;
using qor_test::RunPeer;

// Pins the folder to "app", so the tests below name only the page file.
std::string Page(const std::string& name) {
  return qor_test::TestPage("app", name);
}

// Matches whole strings, not parts of them: a switch that carries a value, such as
// "--no-sandbox=1", would not count as "--no-sandbox". The cast makes the signed result of
// std::count comparable with the unsigned literals in the expectations.
size_t Count(const std::vector<std::string>& items, const std::string& item) {
  return static_cast<size_t>(std::count(items.begin(), items.end(), item));
}

TEST(HelperPeerTest, PageWithTwoFramesLoadsLogsAndQueries) {
  const PeerRun run =
      RunPeer({"--jsonl", "--query-echo", "--wait-for", "ready",
               "--exit-after-load", "0", "--url", Page("frames.html")});
  // Fatal, because the events of a run that failed would only add misleading failures below; the
  // transcript shows what happened instead.
  ASSERT_EQ(run.exit_status, 0) << run.Transcript();

  // Renderer, GPU and utility process, each with the system's switches.
  std::vector<std::string> types;
  for (const Json::Value& event : run.Events("subprocess")) {
    types.push_back(event["type"].asString());
    std::vector<std::string> argv;
    for (const Json::Value& arg : event["argv"])
      argv.push_back(arg.asString());
    for (const char* expected :
         {"--enable-media-stream", "--enable-speech-input", "--no-sandbox"}) {
      // Exactly one: zero means the switch was lost on the way to the sub-process, two that it was
      // added twice.
      EXPECT_EQ(Count(argv, expected), 1u)
          << expected << " in " << event["type"].asString();
    }
  }
  // The order in which the processes start is not part of the test, so the types are sorted and
  // compared with an alphabetical list. Comparing whole vectors also checks the number: a second
  // renderer would give four entries and fail.
  std::sort(types.begin(), types.end());
  EXPECT_EQ(types,
            (std::vector<std::string>{"gpu-process", "renderer", "utility"}))
      << run.Transcript();

  // One load for the main frame and one for each of its two child frames, the same split as the
  // console counts of 1 and 2 below.
  EXPECT_EQ(run.Events("load").size(), 3u) << run.Transcript();
  const std::vector<std::string> console = run.ConsoleMessages();
  EXPECT_EQ(Count(console, "main frame loaded"), 1u) << run.Transcript();
  EXPECT_EQ(Count(console, "child frame loaded"), 2u) << run.Transcript();
  EXPECT_EQ(Count(console, "query answer: ping"), 1u) << run.Transcript();

  const std::vector<Json::Value> queries = run.Events("query");
  ASSERT_EQ(queries.size(), 1u) << run.Transcript();
  EXPECT_EQ(queries[0]["request"], "ping");
  EXPECT_TRUE(queries[0]["success"].asBool());
  EXPECT_EQ(queries[0]["response"], "ping");
  // The query has to show up as a renderer message too, not only as the peer's own "query" event.
  EXPECT_FALSE(run.Received(messages::kQueryMsg).empty());

  // Every context asks for the configuration and gets exactly one STRING.
  EXPECT_EQ(run.Received(messages::kGetQORConfiguration).size(), 3u)
      << run.Transcript();
  // Three contexts asked, so three answers are due. This run passes no --config, which is why each
  // answer carries the empty object "{}".
  const std::vector<Json::Value> answers =
      run.Sent(messages::kSetQORConfiguration);
  EXPECT_EQ(answers.size(), 3u);
  for (const Json::Value& answer : answers) {
    ASSERT_EQ(answer["args"].size(), 1u);
    EXPECT_EQ(qor_test::Slot(answer, 0)["type"], "STRING");
    EXPECT_EQ(qor_test::Slot(answer, 0)["value"], "{}");
  }

  // All three sub-processes end as asked, then the peer.
  EXPECT_EQ(run.Events("exit").size(), 3u) << run.Transcript();
  // The loop would pass with no exit events at all; the count of three just before it is what
  // gives it meaning.
  for (const Json::Value& exit : run.Events("exit"))
    EXPECT_EQ(exit["status"], 0) << run.Transcript();
  // Calling back() on an empty vector is undefined, so this check has to be fatal and come first.
  ASSERT_FALSE(run.events.empty());
  EXPECT_EQ(run.events.back()["kind"], "peer-exit");
  EXPECT_EQ(run.events.back()["status"], 0);
}

// Runs the same page with the same switches as the test above, less --query-echo, so the different
// answer can only come from that switch.
TEST(HelperPeerTest, QueryWithoutEchoFailsWithUnhandled) {
  const PeerRun run =
      RunPeer({"--jsonl", "--wait-for", "ready", "--exit-after-load", "0",
               "--url", Page("frames.html")});
  ASSERT_EQ(run.exit_status, 0) << run.Transcript();
  const std::vector<Json::Value> queries = run.Events("query");
  ASSERT_EQ(queries.size(), 1u) << run.Transcript();
  EXPECT_FALSE(queries[0]["success"].asBool());
  EXPECT_EQ(queries[0]["error_code"], 404);
  EXPECT_EQ(queries[0]["error_message"], "unhandled");
  // The page's failure callback must get the same code and text that the peer reports in its
  // event.
  EXPECT_EQ(Count(run.ConsoleMessages(), "query failure: 404 unhandled"), 1u)
      << run.Transcript();
}

// Neither --exit-after-load nor input is given, and the page is blank, so the one-second limit is
// what has to end the run.
TEST(HelperPeerTest, TimeLimitEndsTheRunWith124) {
  const PeerRun run =
      RunPeer({"--jsonl", "--timeout", "1", "--url", Page("blank.html")});
  EXPECT_EQ(run.exit_status, 124) << run.Transcript();
  // The peer's own limit shows as status 124; the timed_out flag of the run is a separate thing
  // and must stay false.
  EXPECT_FALSE(run.timed_out);
  ASSERT_FALSE(run.events.empty());
  EXPECT_EQ(run.events.back()["kind"], "peer-exit");
  EXPECT_EQ(run.events.back()["status"], 124);
  // Running into the limit must still leave an exit event for each of the three sub-processes.
  EXPECT_EQ(run.Events("exit").size(), 3u) << run.Transcript();
}

TEST(HelperPeerTest, WaitForHoldsTheInputUntilTheLineHasAppeared) {
  // The click would come before the page's timer without the wait; the page
  // quits once it has seen the click.
  const PeerRun run = RunPeer({"--jsonl", "--wait-for", "timer ran", "--click",
                               "50,50", "--url", Page("later.html")});
  ASSERT_EQ(run.exit_status, 0) << run.Transcript();
  const std::vector<std::string> console = run.ConsoleMessages();
  EXPECT_TRUE(qor_test::ContainsLine(console, "click after the timer"))
      << run.Transcript();
  EXPECT_FALSE(qor_test::ContainsLine(console, "click before the timer"));
}

TEST(HelperPeerTest, WaitForALineThatNeverComesEndsAtTheTimeLimit) {
  // With --exit-after-load 0 the run would end right after the load if the wait did not hold back
  // that exit as well, so status 124 proves that it does.
  const PeerRun run =
      RunPeer({"--jsonl", "--wait-for", "never logged", "--exit-after-load",
               "0", "--timeout", "2", "--url", Page("later.html")});
  EXPECT_EQ(run.exit_status, 124) << run.Transcript();
  EXPECT_NE(run.stderr_text.find("waiting for a console line containing "
                                 "\"never logged\""),
            std::string::npos)
      << run.Transcript();
  // The page's own line came, but it is not the one waited for.
  EXPECT_TRUE(qor_test::ContainsLine(run.ConsoleMessages(), "later: timer ran"))
      << run.Transcript();
  ASSERT_FALSE(run.events.empty());
  EXPECT_EQ(run.events.back()["status"], 124);
}

TEST(HelperPeerTest, FocusReportsFollowEditability) {
  // Field (editable), button (not editable), below everything (nothing
  // focused): true, then false, then no further report.
  const PeerRun run = RunPeer({"--jsonl", "--click", "5,5", "--click", "5,25",
                               "--click", "5,500", "--exit-after-load", "1000",
                               "--url", Page("focus.html")});
  ASSERT_EQ(run.exit_status, 0) << run.Transcript();
  const std::vector<Json::Value> reports =
      run.Received(messages::kFocusedNodeChanged);
  ASSERT_EQ(reports.size(), 2u) << run.Transcript();
  // Indexed by report number below; the fatal size check above keeps i within these two entries.
  const bool expected[] = {true, false};
  for (size_t i = 0; i < reports.size(); ++i) {
    ASSERT_EQ(reports[i]["args"].size(), 1u);
    EXPECT_EQ(qor_test::Slot(reports[i], 0)["type"], "BOOL");
    EXPECT_EQ(qor_test::Slot(reports[i], 0)["value"].asBool(), expected[i]);
  }
}

TEST(HelperPeerTest, MessagesInAnotherLetterCaseChangeNothing) {
  // The renderer must not take these for its own messages; it keeps
  // running and the run ends normally.
  const PeerRun run = RunPeer(
      {"--jsonl", "--send", "setqorconfiguration:{\"secret\":\"hunter2\"}",
       "--send", "ADDLOGAPPENDER:info", "--send", "CefQueryMsg",
       "--exit-after-load", "500", "--url", Page("blank.html")});
  ASSERT_EQ(run.exit_status, 0) << run.Transcript();
  // Shows that the messages really went out; otherwise a clean exit would prove nothing about how
  // the renderer treats them.
  EXPECT_EQ(run.Sent("setqorconfiguration").size(), 1u);
  EXPECT_EQ(run.Sent("ADDLOGAPPENDER").size(), 1u);
  for (const Json::Value& exit : run.Events("exit"))
    EXPECT_EQ(exit["status"], 0) << run.Transcript();
  EXPECT_EQ(run.Transcript().find("hunter2"), std::string::npos);
}

TEST(HelperPeerTest, RelayedLogLinesAreSentAfterLoad) {
  const PeerRun run =
      RunPeer({"--jsonl", "--relay-log", "INFO:first line", "--relay-log",
               "Error:second: line", "--exit-after-load", "200", "--url",
               Page("blank.html")});
  ASSERT_EQ(run.exit_status, 0) << run.Transcript();
  // The peer relays its own log lines too; only the --relay-log ones are
  // looked at here.
  std::vector<Json::Value> sent;
  // Slot 0 of such a message holds the level and slot 1 the line. The peer's own lines are told
  // apart by the logger name inside the text.
  for (const Json::Value& line : run.Sent(messages::kAddLogAppender)) {
    if (qor_test::Slot(line, 1)["value"].asString().find(
            " com.qor.sb.Peer - ") == std::string::npos)
      sent.push_back(line);
  }
  ASSERT_EQ(sent.size(), 2u) << run.Transcript();
  EXPECT_EQ(qor_test::Slot(sent[0], 0)["value"], "info");
  EXPECT_EQ(qor_test::Slot(sent[0], 1)["value"], "first line");
  // The level is put in lower case and the argument is split at its first colon only:
  // "Error:second: line" becomes "error" and "second: line", with the later colon kept.
  EXPECT_EQ(qor_test::Slot(sent[1], 0)["value"], "error");
  EXPECT_EQ(qor_test::Slot(sent[1], 1)["value"], "second: line");
  EXPECT_LT(run.IndexOf("load"),
            run.IndexOf("sent", messages::kAddLogAppender));
}

TEST(HelperPeerTest, ConfigurationIsSentButSecretsAreNotPrinted) {
  const std::string config = ::testing::TempDir() + "/qor-peer-config.json";
  {
    FILE* file = fopen(config.c_str(), "w");
    ASSERT_NE(file, nullptr);
    fputs("{\"secret\": \"hunter2\", \"lcsUrl\": \"\"}", file);
    fclose(file);
  }
  const std::string log_file = ::testing::TempDir() + "/qor-peer-test.log";
  // Removes what an earlier run may have left, so that the check for a non-empty log speaks of the
  // runs below.
  remove(log_file.c_str());
  // Both output formats are tried, since each prints messages in its own way and has to hide the
  // secret. The two runs name the same log file, which is read once after the loop.
  for (const bool jsonl : {true, false}) {
    std::vector<std::string> args = {
        "--exit-after-load", "200",    "--config", config,
        "--log-file",        log_file, "--url",    Page("blank.html")};
    if (jsonl)
      args.push_back("--jsonl");
    const PeerRun run = RunPeer(args);
    ASSERT_EQ(run.exit_status, 0) << run.Transcript();
    EXPECT_EQ(run.Transcript().find("hunter2"), std::string::npos);
    // The absence of the secret alone would also hold if nothing had been printed; the marker
    // shows that the value was replaced.
    EXPECT_NE(run.Transcript().find("[redacted]"), std::string::npos)
        << run.Transcript();
  }
  std::string log_text;
  // If the log cannot be opened, log_text stays empty and the check after this block fails.
  if (FILE* file = fopen(log_file.c_str(), "r")) {
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof(buffer), file)) > 0)
      log_text.append(buffer, n);
    fclose(file);
  }
  EXPECT_FALSE(log_text.empty());
  EXPECT_EQ(log_text.find("hunter2"), std::string::npos);
  remove(config.c_str());
  remove(log_file.c_str());
}

// No switch asks for an end here: the page's quit message has to bring it, and its code 3 must
// appear both as the process status and in the last event.
TEST(HelperPeerTest, QuitEndsTheRunWithItsCode) {
  const PeerRun run = RunPeer({"--jsonl", "--url", Page("quit.html")});
  ASSERT_EQ(run.Received(messages::kQuit).size(), 1u) << run.Transcript();
  EXPECT_EQ(run.exit_status, 3) << run.Transcript();
  EXPECT_EQ(run.events.back()["status"], 3);
}

TEST(HelperPeerTest, BadInputStopsBeforeAnyProcessStarts) {
  const std::string missing = ::testing::TempDir() + "/no-such-config.json";
  const std::string invalid = ::testing::TempDir() + "/invalid-config.json";
  {
    FILE* file = fopen(invalid.c_str(), "w");
    ASSERT_NE(file, nullptr);
    // The missing quotes make the text invalid right at the secret, so an error message that
    // quoted the input would give it away; the loop below looks for that.
    fputs("{\"secret\": hunter2", file);
    fclose(file);
  }
  // In order: a config file that does not exist, one that does not parse, a missing page, a
  // missing helper, a negative time limit, and a log file in a missing folder.
  const std::vector<std::vector<std::string>> cases = {
      {"--config", missing, "--url", Page("blank.html")},
      {"--config", invalid, "--url", Page("blank.html")},
      {"--url", Page("no-such-page.html")},
      {"--helper", "/no/such/helper", "--url", Page("blank.html")},
      {"--timeout", "-3", "--url", Page("blank.html")},
      {"--log-file", "/no/such/dir/peer.log", "--url", Page("blank.html")},
  };
  for (const auto& args : cases) {
    std::vector<std::string> with_jsonl = args;
    with_jsonl.push_back("--jsonl");
    const PeerRun run = RunPeer(with_jsonl, 30);
    // Status 2 stands for refused input, distinct from 124 for the time limit. No sub-process
    // event may appear, so the check has to come before any launch.
    EXPECT_EQ(run.exit_status, 2) << run.Transcript();
    EXPECT_TRUE(run.Events("subprocess").empty()) << run.Transcript();
    EXPECT_FALSE(run.stderr_text.empty());
    EXPECT_EQ(run.Transcript().find("hunter2"), std::string::npos);
  }
  remove(invalid.c_str());

  const PeerRun help = RunPeer({"--help"}, 30);
  EXPECT_EQ(help.exit_status, 0);
  EXPECT_NE(help.Transcript().find("--exit-after-load"), std::string::npos);
}

TEST(HelperPeerTest, HelperWithoutTypeExitsAt255) {
  // The helper is started directly, without the peer and without a type. An exit code of -1 is
  // seen as 255 by the parent, because POSIX keeps only the low eight bits.
  const PeerRun run =
      qor_test::RunProgram(std::string(QOR_BIN_DIR) + "/qor-helper", {}, 30);
  EXPECT_EQ(run.exit_status, 255) << run.Transcript();
  EXPECT_FALSE(run.timed_out);
  // Having arguments is not enough: with an unrelated switch but still no type, the result must be
  // the same.
  const PeerRun with_args = qor_test::RunProgram(
      std::string(QOR_BIN_DIR) + "/qor-helper", {"--some-switch", "x"}, 30);
  EXPECT_EQ(with_args.exit_status, 255) << with_args.Transcript();
}

}  // namespace
