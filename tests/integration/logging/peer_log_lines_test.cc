// The peer's own log lines reaching a page: qor-peer logs its events through
// log4cxx, keeps them until the page has loaded, then sends them with the
// --relay-log lines as "AddLogAppender" messages (each reported as "sent");
// the page's "DoSendLogs" requests turn them, after the helper's own line,
// into "LogMessage" events, oldest first, with their exact texts.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <regex>
#include <string>
#include <vector>

#include "common/process_messages.h"
#include "tests/support/peer_runner.h"

namespace {

const char kPrefix[] = "LogMessage|";
const char kQuitCode[] = "7";

// "date time [thread] LEVEL logger - " of the relay's pattern.
std::string PatternPrefix(const std::string& level_column,
                          const std::string& logger) {
  return "^\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d,\\d{3} \\[[^\\]]*\\] " +
         level_column + " " + logger + " - ";
}

std::string RegexQuote(const std::string& text) {
  static const std::regex special(R"([.^$|()\[\]{}*+?\\])");
  return std::regex_replace(text, special, R"(\$&)");
}

std::string TrimLineEnd(std::string text) {
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
    text.pop_back();
  return text;
}

TEST(PeerLogLinesTest, PeerLinesFollowTheHelperLineThenRelayLinesInOrder) {
  const std::string config = ::testing::TempDir() + "/qor-peer-log-config.json";
  {
    FILE* file = fopen(config.c_str(), "w");
    ASSERT_NE(nullptr, file);
    fputs("{\"secret\": \"hunter2\", \"AllowAltTab\": \"false\"}", file);
    fclose(file);
  }
  const std::string page =
      qor_test::SourcePath("tests/integration/logging/pages/peer_lines.html");
  const qor_test::PeerRun run = qor_test::RunPeer(
      {"--jsonl", "--timeout", "60", "--config", config, "--relay-log",
       "info:first relayed line", "--relay-log", "warn:last relayed line",
       "--url", page});
  std::remove(config.c_str());
  ASSERT_EQ(std::stoi(kQuitCode), run.exit_status) << run.Transcript();

  // What the page received, as (level, line), in order.
  std::vector<std::pair<std::string, std::string>> received;
  for (const std::string& message : run.ConsoleMessages()) {
    if (message.compare(0, sizeof(kPrefix) - 1, kPrefix) != 0)
      continue;
    const std::string rest = message.substr(sizeof(kPrefix) - 1);
    const size_t bar = rest.find('|');
    ASSERT_NE(std::string::npos, bar) << message;
    received.emplace_back(rest.substr(0, bar), rest.substr(bar + 1));
  }
  // Index of the one received line matching |pattern| (-1: none); a line
  // delivered twice fails.
  auto index_of = [&received](const std::string& level,
                              const std::string& pattern) {
    const std::regex re(pattern);
    int found = -1;
    for (size_t i = 0; i < received.size(); ++i) {
      if (received[i].first == level &&
          std::regex_match(received[i].second, re)) {
        EXPECT_EQ(-1, found) << "delivered twice: " << received[i].second;
        found = static_cast<int>(i);
      }
    }
    return found;
  };
  const std::string peer = PatternPrefix("INFO ", "com\\.qor\\.sb\\.Peer");
  const std::string page_url = run.Events("load").at(0)["url"].asString();

  const int helper = index_of(
      "info", PatternPrefix("INFO ", "com\\.qor\\.sb\\.TriggerHandler") +
                  "Parsing security details from web application\\.$");
  const int answering =
      index_of("info", peer +
                           RegexQuote("Answering GetQORConfiguration with "
                                      "{\"AllowAltTab\":\"false\",\"secret\":"
                                      "\"[redacted]\"}") +
                           "$");
  const int loaded =
      index_of("info", peer + RegexQuote("Page loaded: " + page_url) + "$");
  const int first_relayed = index_of("info", "^first relayed line$");
  const int last_relayed = index_of("warn", "^last relayed line$");
  // The renderer is ready before its page asks for the configuration; the
  // GPU and utility processes may be ready at any time.
  const int renderer_ready =
      index_of("info", peer + "Sub-process ready: renderer \\(pid \\d+\\)$");

  ASSERT_GE(helper, 0) << run.Transcript();
  // The helper's line was pending before the peer sent anything.
  for (int peer_line :
       {renderer_ready, answering, loaded, first_relayed, last_relayed}) {
    EXPECT_GT(peer_line, helper) << run.Transcript();
  }
  EXPECT_LT(renderer_ready, answering) << run.Transcript();
  EXPECT_LT(answering, loaded) << run.Transcript();
  // The --relay-log lines join right behind the lines logged before the load.
  EXPECT_EQ(loaded + 1, first_relayed) << run.Transcript();
  EXPECT_EQ(loaded + 2, last_relayed) << run.Transcript();

  // No secret on the way, and each received line had been reported as sent,
  // in the same order.
  std::vector<std::string> sent_lines;
  for (const Json::Value& sent : run.Sent(qor::messages::kAddLogAppender)) {
    ASSERT_EQ(qor::messages::kAddLogAppenderSlotCount, sent["args"].size());
    sent_lines.push_back(TrimLineEnd(
        qor_test::Slot(sent, qor::messages::kAddLogAppenderLineSlot)["value"]
            .asString()));
  }
  std::vector<std::string> from_peer;
  for (const auto& line : received) {
    EXPECT_EQ(std::string::npos, line.second.find("hunter2"));
    if (static_cast<int>(&line - &received[0]) != helper)
      from_peer.push_back(line.second);
  }
  ASSERT_LE(from_peer.size(), sent_lines.size()) << run.Transcript();
  EXPECT_TRUE(
      std::equal(from_peer.begin(), from_peer.end(), sent_lines.begin()))
      << run.Transcript();
  EXPECT_EQ(std::string::npos, run.Transcript().find("hunter2"));
}

}  // namespace
