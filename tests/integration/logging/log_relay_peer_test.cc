// Log lines reaching a page through qor-helper: the peer's relayed lines and
// the helper's own INFO lines arrive as "LogMessage" events when the page
// raises "DoSendLogs", oldest first, with their exact texts.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/peer_runner.h"

namespace {

const char kPrefix[] = "LogMessage|";

TEST(LogRelayPeerTest, PageReceivesRelayedAndOwnLinesInOrder) {
  const qor_test::PeerRun run = qor_test::RunPeer(
      {"--jsonl", "--relay-log", "info:peer line one", "--relay-log",
       "warn:peer says \"hi\" \\ 'there'", "--click", "20,15",
       "--exit-after-load", "1500", "--url",
       qor_test::SourcePath("tests/integration/logging/pages/logs.html")});
  ASSERT_EQ(0, run.exit_status) << run.Transcript();

  std::vector<std::string> log_events;
  for (const std::string& message : run.ConsoleMessages()) {
    if (message.compare(0, sizeof(kPrefix) - 1, kPrefix) == 0)
      log_events.push_back(message.substr(sizeof(kPrefix) - 1));
  }
  const std::vector<std::string> console = run.ConsoleMessages();
  ASSERT_NE(console.end(),
            std::find(console.begin(), console.end(), "logs requested"))
      << run.Transcript();

  auto position = [&log_events](const std::string& text) {
    for (size_t i = 0; i < log_events.size(); ++i) {
      if (log_events[i] == text)
        return static_cast<int>(i);
    }
    return -1;
  };
  const int first = position("info|peer line one");
  const int second = position("warn|peer says \"hi\" \\ 'there'");
  int own = -1;
  const std::string own_tail =
      " INFO  com.qor.sb.TriggerHandler - "
      "Parsing security details from web application.";
  for (size_t i = 0; i < log_events.size(); ++i) {
    const std::string& event = log_events[i];
    if (event.compare(0, 5, "info|") == 0 && event.size() > own_tail.size() &&
        event.compare(event.size() - own_tail.size(), own_tail.size(),
                      own_tail) == 0) {
      own = static_cast<int>(i);
    }
  }
  ASSERT_GE(first, 0) << run.Transcript();
  EXPECT_EQ(first + 1, second) << run.Transcript();
  EXPECT_GT(own, second) << run.Transcript();
  // Each line is delivered once; no line ends with a line break.
  for (const std::string& event : log_events)
    EXPECT_NE('\n', event.back());
  EXPECT_EQ(1, std::count(log_events.begin(), log_events.end(),
                          "info|peer line one"));
}

}  // namespace
