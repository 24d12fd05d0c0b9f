// Faults a page can cause, through real qor-peer and qor-helper processes: a
// receiver that throws, a flood of events, logs nobody asks for, a very
// large configuration, hostile relayed log lines and every byte value
// through the bridge. Pages print "report {json}" console lines.
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <map>
#include <memory>
#include <ostream>
#include <regex>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <json/json.h>
#include <boost/filesystem.hpp>

#include "tests/integration/faults/live_peer.h"
#include "tests/support/peer_runner.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = boost::filesystem;
using qor_faults::PagePath;
using qor_test::PeerRun;
using qor_test::RunPeer;

using qor_test::ParseJson;

std::string Compact(const Json::Value& value) {
  Json::StreamWriterBuilder builder;
  builder["indentation"] = "";
  builder["emitUTF8"] = true;
  return Json::writeString(builder, value);
}

// The "report {json}" lines of a page by label (the last one wins).
std::map<std::string, Json::Value> Reports(
    const std::vector<std::string>& console) {
  std::map<std::string, Json::Value> reports;
  for (const std::string& line : console) {
    if (line.rfind("report ", 0) == 0) {
      const Json::Value report = ParseJson(line.substr(7));
      reports[report["label"].asString()] = report["value"];
    }
  }
  return reports;
}

// Exit status the peer reported for the renderer, or -1000 when none.
int RendererExit(const PeerRun& run) {
  for (const Json::Value& event : run.Events("exit")) {
    if (event["type"].asString() == "renderer")
      return event["status"].asInt();
  }
  return -1000;
}

// UTF-8 of one code point below U+10000.
std::string Utf8(unsigned code) {
  std::string out;
  if (code < 0x80) {
    out += static_cast<char>(code);
  } else if (code < 0x800) {
    out += static_cast<char>(0xC0 | (code >> 6));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | (code >> 12));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  }
  return out;
}

using qor_test::TempDir;

TEST(PageFaultTest, ReceiverThatThrowsLeavesTheConversationRunning) {
  const PeerRun run =
      RunPeer({"--jsonl", "--timeout", "120", "--relay-log", "info:before",
               "--relay-log", "info:throw here", "--relay-log", "info:after",
               "--click", "20,15", "--url", PagePath("throwing.html")},
              180);
  const std::string transcript = run.Transcript();
  // The page got to its end and quit normally; the renderer did not crash.
  ASSERT_EQ(0, run.exit_status) << transcript;
  EXPECT_EQ(0, RendererExit(run)) << transcript;

  const std::map<std::string, Json::Value> reports =
      Reports(run.ConsoleMessages());
  const char* const kOrder[] = {"first",     "error", "text", "null",
                                "undefined", "nasty", "deep", "last"};
  for (const char* name : kOrder) {
    auto it = reports.find(std::string("bounce ") + name);
    ASSERT_NE(reports.end(), it) << name << "\n" << transcript;
    // A receiver's failure stays in the script native code ran; it does not
    // come back through the page's own call.
    EXPECT_EQ("returned", it->second.asString()) << name;
  }

  // Every event raised after a throw still reached the browser process, in
  // order, and so did the last one.
  std::vector<std::string> after;
  bool still_talking = false;
  for (const Json::Value& event : run.Received("event")) {
    const std::string name = qor_test::Slot(event, 0)["value"].asString();
    if (name == "AfterBounce")
      after.push_back(qor_test::Slot(event, 1)["value"].asString());
    still_talking = still_talking || name == "StillTalking";
  }
  EXPECT_EQ(std::vector<std::string>(std::begin(kOrder), std::end(kOrder)),
            after);
  EXPECT_TRUE(still_talking) << transcript;

  // The receiver saw every bounce and every relayed line, also the ones
  // after the line it threw on.
  auto received = reports.find("received");
  ASSERT_NE(reports.end(), received) << transcript;
  std::vector<std::string> seen;
  for (const Json::Value& entry : received->second)
    seen.push_back(entry.asString());
  std::vector<std::string> expected;
  for (const char* name : kOrder)
    expected.push_back(std::string("bounce:") + name);
  for (const char* line : {"log:before", "log:throw here", "log:after"})
    expected.push_back(line);
  size_t next = 0;
  for (const std::string& entry : seen) {
    if (next < expected.size() && entry == expected[next])
      ++next;
  }
  EXPECT_EQ(expected.size(), next)
      << "missing or out of order: "
      << expected[std::min(next, expected.size() - 1)]
      << "\nreceived: " << Compact(received->second);
}

TEST(PageFaultTest, FloodOfEmittedEventsArrivesCompleteAndInOrder) {
  constexpr int kCount = 100000;
  const auto start = std::chrono::steady_clock::now();
  const PeerRun run = RunPeer(
      {"--jsonl", "--timeout", "500", "--url", PagePath("flood.html")}, 560);
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start)
          .count();
  ASSERT_EQ(0, run.exit_status) << run.Transcript();

  int count = 0;
  int out_of_order = 0;
  std::string first_problem;
  for (const Json::Value& event : run.Received("event")) {
    if (qor_test::Slot(event, 0)["value"].asString() != "Flood")
      continue;
    const Json::Value& slot = qor_test::Slot(event, 1);
    if (slot["type"].asString() != "INT" || slot["value"].asInt() != count) {
      if (first_problem.empty()) {
        first_problem =
            "event " + std::to_string(count) + " carried " + Compact(slot);
      }
      ++out_of_order;
    }
    ++count;
  }
  std::printf("%d events from the page to the peer in %.1f s (whole run)\n",
              count, seconds);
  EXPECT_EQ(kCount, count);
  EXPECT_EQ(0, out_of_order) << first_problem;
  // The quit came after all of them.
  const int quit = run.IndexOf("received", "quit");
  ASSERT_GE(quit, 0);
  int last_flood = -1;
  for (size_t i = 0; i < run.events.size(); ++i) {
    if (run.events[i]["kind"].asString() == "received" &&
        run.events[i]["name"].asString() == "event")
      last_flood = static_cast<int>(i);
  }
  EXPECT_LT(last_flood, quit);
}

// An event larger than the channel can carry is not dropped without a word: the
// page's call fails with a clear error, the peer logs it from the frame's
// console, and the session goes on.
TEST(PageFaultTest, OversizedEventFailsLoudly) {
  const PeerRun run = qor_test::RunPeer({"--jsonl", "--timeout", "120", "--url",
                                         PagePath("oversized_event.html")},
                                        200);
  const std::string transcript = run.Transcript().substr(0, 20000);
  ASSERT_EQ(0, run.exit_status) << transcript;
  const std::map<std::string, Json::Value> reports =
      Reports(run.ConsoleMessages());
  auto found = reports.find("large");
  ASSERT_NE(reports.end(), found) << transcript;
  EXPECT_EQ(0u, found->second.asString().rfind(
                    "Event tooLarge could not be sent to the browser "
                    "process (",
                    0))
      << found->second;
  int logged = 0;
  for (const Json::Value& event : run.Events("console")) {
    if (event["level"].asString() == "error" &&
        event["message"].asString().rfind("Event tooLarge could not be sent",
                                          0) == 0) {
      ++logged;
    }
  }
  EXPECT_EQ(1, logged) << transcript;
  std::vector<std::string> names;
  for (const Json::Value& event : run.Received("event"))
    names.push_back(qor_test::Slot(event, 0)["value"].asString());
  EXPECT_EQ(std::vector<std::string>{"afterwards"}, names) << transcript;
}

TEST(PageFaultTest, UnreadLogLinesStayBoundedAndMemoryStaysFlat) {
  // The build tree as installation holds no settings: the relay has its
  // default bound.
  qor_faults::LivePeer peer;
  ASSERT_TRUE(peer.Start(
      {"--jsonl", "--timeout", "500", "--url", PagePath("unread_logs.html")}));
  ASSERT_TRUE(peer.WaitForConsole("first batch done", 300))
      << peer.Transcript();
  const pid_t renderer = peer.SubprocessPid("renderer");
  ASSERT_GT(renderer, 0);
  // The page pauses after the first batch; its memory now holds a full relay.
  const long after_first = qor_faults::ResidentKilobytes(renderer);
  ASSERT_GT(after_first, 0);
  long peak = after_first;
  const auto start = std::chrono::steady_clock::now();
  while (!peer.WaitForConsole("second batch done", 0.05)) {
    peak = std::max(peak, qor_faults::ResidentKilobytes(renderer));
    ASSERT_LT(
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start)
            .count(),
        400)
        << peer.Transcript();
  }
  peak = std::max(peak, qor_faults::ResidentKilobytes(renderer));
  ASSERT_EQ(0, peer.Finish(120)) << peer.Transcript();

  // The second batch logged about 100 MB of lines (50,000 lines of 2 KB and
  // as many short ones). Held without a bound they would all stay.
  const long growth_kb = peak - after_first;
  std::printf(
      "renderer VmRSS after the first batch %ld kB, peak during the second "
      "%ld kB (growth %ld kB)\n",
      after_first, peak, growth_kb);
  ::testing::Test::RecordProperty("rss_growth_kb", std::to_string(growth_kb));
  EXPECT_LT(growth_kb, 40 * 1024);

  const std::map<std::string, Json::Value> reports =
      Reports(peer.ConsoleMessages());
  auto logs = reports.find("logs");
  ASSERT_NE(reports.end(), logs) << peer.Transcript();
  const int delivered = logs->second["count"].asInt();
  const std::string first = logs->second["first"].asString();
  std::printf("delivered %d lines; first: %s\n", delivered, first.c_str());
  // The bound (10,000 by default) plus the notice of what was dropped.
  EXPECT_GT(delivered, 1000);
  EXPECT_LE(delivered, 10001);
  std::smatch match;
  ASSERT_TRUE(std::regex_match(first, match,
                               std::regex("warn\\|([0-9]+) log lines dropped")))
      << first;
  // 60,000 bounces logged 120,000 lines; all but the bound were dropped.
  EXPECT_GE(std::stol(match[1].str()), 110000 - delivered);
}

struct BigConfiguration {
  const char* name;
  std::string (*make)();
};

void PrintTo(const BigConfiguration& configuration, std::ostream* out) {
  *out << configuration.name;
}

constexpr size_t kTenMegabytes = 10 * 1024 * 1024;

std::string OneLargeValue() {
  return "{\"config\":{\"schoolName\":\"Big School\",\"districtName\":\"" +
         std::string(kTenMegabytes, 'd') + "\"}}";
}

std::string ManyMembers() {
  std::string text = "{\"config\":{\"schoolName\":\"Big School\"";
  for (int i = 0; text.size() < kTenMegabytes; ++i)
    text +=
        ",\"member" + std::to_string(i) + "\":\"" + std::string(40, 'm') + "\"";
  return text + "}}";
}

std::string ManyUrlPrefixes() {
  std::string text =
      "{\"config\":{\"schoolName\":\"Big School\"},\"ValidURLPrefix\":[";
  for (int i = 0; text.size() < kTenMegabytes; ++i) {
    text += (i ? ",\"" : "\"") + std::string("https://host") +
            std::to_string(i) + ".example.org/" + std::string(40, 'p') + "\"";
  }
  return text + "]}";
}

std::string DeepNesting() {
  // Deep enough to strain a recursive reader, small enough for the peer's.
  std::string text = "{\"config\":{\"schoolName\":\"Big School\"},\"deep\":";
  const size_t depth = 900;
  text += std::string(depth, '[');
  text += std::string(kTenMegabytes - text.size() - depth - 1, ' ');
  return text + std::string(depth, ']') + "}";
}

class BigConfigurationTest : public ::testing::TestWithParam<BigConfiguration> {
};

TEST_P(BigConfigurationTest, AppliedOrRefusedCleanlyAndThePageStillWorks) {
  TempDir dir;
  const std::string text = GetParam().make();
  ASSERT_GE(text.size(), kTenMegabytes);
  const std::string file = dir.Write("QORConfiguration.json", text);
  const PeerRun run =
      RunPeer({"--jsonl", "--timeout", "240", "--config", file, "--click",
               "20,15", "--url", PagePath("big_config.html")},
              300);
  const std::string transcript = run.Transcript().substr(0, 20000);
  ASSERT_EQ(0, run.exit_status) << transcript;
  EXPECT_EQ(0, RendererExit(run)) << transcript;
  ASSERT_FALSE(run.Sent("SetQORConfiguration").empty()) << transcript;

  const std::map<std::string, Json::Value> reports =
      Reports(run.ConsoleMessages());
  auto details = reports.find("details");
  ASSERT_NE(reports.end(), details) << transcript;
  auto bounce = reports.find("bounce");
  ASSERT_NE(reports.end(), bounce) << transcript;
  EXPECT_EQ("still works", bounce->second.asString());
  // Applied whole, or refused whole: never a partial or altered value.
  const std::string school = details->second["schoolName"].asString();
  EXPECT_TRUE(school == "Big School" || school.empty()) << school;
  const int district = details->second["districtNameLength"].asInt();
  if (std::string(GetParam().name) == "OneLargeValue" && !school.empty())
    EXPECT_EQ(static_cast<int>(kTenMegabytes), district);
  else
    EXPECT_EQ(0, district);
  std::printf("%s: school \"%s\"\n", GetParam().name,
              details->second["schoolName"].asString().c_str());
}

INSTANTIATE_TEST_SUITE_P(
    TenMegabytes,
    BigConfigurationTest,
    ::testing::Values(BigConfiguration{"OneLargeValue", OneLargeValue},
                      BigConfiguration{"ManyMembers", ManyMembers},
                      BigConfiguration{"ManyUrlPrefixes", ManyUrlPrefixes},
                      BigConfiguration{"DeepNesting", DeepNesting}),
    [](const ::testing::TestParamInfo<BigConfiguration>& info) {
      return std::string(info.param.name);
    });

// An array that contains itself, or one nested 100,000 deep, once overflowed
// the renderer's stack in the transfer into a process message; the transfer
// now stops at a depth and an element budget.
TEST(PageFaultTest, SelfContainingAndDeepArraysDoNotCrashTheRenderer) {
  const PeerRun run = RunPeer(
      {"--jsonl", "--timeout", "120", "--url", PagePath("odd_arrays.html")},
      180);
  const std::string transcript = run.Transcript();
  ASSERT_EQ(0, run.exit_status) << transcript;
  EXPECT_EQ(0, RendererExit(run)) << transcript;
  const std::map<std::string, Json::Value> reports =
      Reports(run.ConsoleMessages());
  for (const char* name : {"cyclic", "twice", "deep"})
    EXPECT_EQ(1u, reports.count(name)) << name;
  bool after = false;
  for (const Json::Value& event : run.Received("event"))
    after = after || qor_test::Slot(event, 0)["value"].asString() == "AfterOdd";
  EXPECT_TRUE(after) << transcript;
}

TEST(PageFaultTest, HostileRelayedLogLinesReachThePageAsPlainText) {
  const std::string u2028 = Utf8(0x2028);
  const std::string u2029 = Utf8(0x2029);
  // (level, line as relayed, line as the page must see it)
  struct Case {
    std::string level;
    std::string line;
    std::string seen;
  };
  const std::vector<Case> cases = {
      {"x\\\");alert(1);//", "plain", "plain"},
      {"x\");alert(2);//", "level with a bare quote",
       "level with a bare quote"},
      {"x');alert(3);//", "level with an apostrophe",
       "level with an apostrophe"},
      {"info" + u2028 + "alert(4)", "level with U+2028", "level with U+2028"},
      {"x\\", "level ending in a backslash", "level ending in a backslash"},
      {"info", "quotes \" ' and \\\" and \\' and \\\\ backslashes \\",
       "quotes \" ' and \\\" and \\' and \\\\ backslashes \\"},
      {"info", "line one\nline two\r\nline three\ttab",
       "line one\nline two\r\nline three\ttab"},
      {"info", "separators " + u2028 + " and " + u2029 + " inside",
       "separators " + u2028 + " and " + u2029 + " inside"},
      {"info", "</script><script>alert(5)</script>",
       "</script><script>alert(5)</script>"},
      {"warn", "\"); escaped = true; alert(6); (\"",
       "\"); escaped = true; alert(6); (\""},
      {"warn", "'); escaped = true; alert(7); ('",
       "'); escaped = true; alert(7); ('"},
      {"error", "\\x22); escaped = true; //", "\\x22); escaped = true; //"},
      {"error", "trailing break is cut\n", "trailing break is cut"},
  };
  std::vector<std::string> args = {"--jsonl", "--timeout", "120"};
  for (const Case& c : cases) {
    args.push_back("--relay-log");
    args.push_back(c.level + ":" + c.line);
  }
  for (const char* arg : {"--click", "20,15", "--url"})
    args.push_back(arg);
  args.push_back(PagePath("hostile_logs.html"));
  const PeerRun run = RunPeer(args, 180);
  const std::string transcript = run.Transcript();
  ASSERT_EQ(0, run.exit_status) << transcript;

  for (const std::string& message : run.ConsoleMessages())
    EXPECT_EQ(std::string::npos, message.find("alert ran")) << message;
  const std::map<std::string, Json::Value> reports =
      Reports(run.ConsoleMessages());
  auto escaped = reports.find("escaped");
  ASSERT_NE(reports.end(), escaped) << transcript;
  EXPECT_FALSE(escaped->second.asBool());
  auto messages = reports.find("messages");
  ASSERT_NE(reports.end(), messages) << transcript;

  // The relayed lines arrive oldest first, among the helper's own lines.
  size_t next = 0;
  for (const Json::Value& message : messages->second) {
    if (next < cases.size() &&
        message["level"].asString() == cases[next].level &&
        message["line"].asString() == cases[next].seen) {
      ++next;
    }
  }
  EXPECT_EQ(cases.size(), next)
      << "first missing: level ["
      << cases[std::min(next, cases.size() - 1)].level << "] line ["
      << cases[std::min(next, cases.size() - 1)].seen
      << "]\nthe page got: " << Compact(messages->second);
}

TEST(PageFaultTest, EveryByteValueComesBackUnchangedThroughBounce) {
  const PeerRun run = RunPeer(
      {"--jsonl", "--timeout", "120", "--url", PagePath("all_bytes.html")},
      180);
  const std::string transcript = run.Transcript();
  ASSERT_EQ(0, run.exit_status) << transcript;
  const std::map<std::string, Json::Value> reports =
      Reports(run.ConsoleMessages());
  auto bounced = reports.find("bounced");
  ASSERT_NE(reports.end(), bounced) << transcript;
  EXPECT_EQ(257, bounced->second.asInt());
  auto changed = reports.find("changed");
  ASSERT_NE(reports.end(), changed) << transcript;
  EXPECT_EQ(0u, changed->second.size()) << Compact(changed->second);

  // The same text as an event payload reaches the browser process intact.
  std::string all;
  for (unsigned code = 1; code <= 255; ++code)
    all += Utf8(code);
  bool found = false;
  for (const Json::Value& event : run.Received("event")) {
    if (qor_test::Slot(event, 0)["value"].asString() != "AllBytes")
      continue;
    found = true;
    EXPECT_EQ("STRING", qor_test::Slot(event, 1)["type"].asString());
    EXPECT_EQ(all, qor_test::Slot(event, 1)["value"].asString());
  }
  EXPECT_TRUE(found) << transcript;
}

}  // namespace
