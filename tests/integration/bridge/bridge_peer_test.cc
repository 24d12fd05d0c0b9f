// The bridge driven through real pages in qor-peer --jsonl: every event of
// the page contract in both directions, the messages the peer receives,
// frames and reloads, the readiness checks against a prepared installation,
// and quit's exit status. Pages print what their receiver got as console
// lines "event {json}" and "report {json}".
#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <json/json.h>
#include <boost/filesystem.hpp>

#include "common/process_messages.h"
#include "tests/support/peer_runner.h"
#include "tests/support/platform_info_keys.h"
#include "tests/support/scoped_env.h"
#include "tests/support/scratch_install.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = boost::filesystem;
namespace messages = qor::messages;
using qor_test::PeerRun;
using qor_test::RunPeer;

std::string Page(const std::string& name) {
  return qor_test::TestPage("bridge", name);
}

using qor_test::ParseJson;

using qor_test::TempDir;

using qor_test::ScopedEnv;

// What the pages printed: events the receiver got and labelled reports.
struct PageOutput {
  std::vector<Json::Value> events;
  std::map<std::string, Json::Value> reports;

  explicit PageOutput(const PeerRun& run) {
    for (const std::string& line : run.ConsoleMessages()) {
      if (line.rfind("event ", 0) == 0)
        events.push_back(ParseJson(line.substr(6)));
      else if (line.rfind("report ", 0) == 0) {
        Json::Value report = ParseJson(line.substr(7));
        reports[report["label"].asString()] = report["value"];
      }
    }
  }
  std::vector<Json::Value> Named(const std::string& name) const {
    std::vector<Json::Value> out;
    for (const Json::Value& event : events) {
      if (event["event"].asString() == name)
        out.push_back(event);
    }
    return out;
  }
  Json::Value Report(const std::string& label) const {
    auto it = reports.find(label);
    return it == reports.end() ? Json::Value("(no report)") : it->second;
  }
};

// "STRING:abc", "NULL", "DOUBLE:2.5", ... for one slot of a message event.
std::string SlotText(const Json::Value& message, unsigned index) {
  const Json::Value& slot = qor_test::Slot(message, index);
  const std::string type = slot["type"].asString();
  if (!slot.isMember("value"))
    return type;
  const Json::Value& value = slot["value"];
  if (value.isString())
    return type + ":" + value.asString();
  Json::StreamWriterBuilder builder;
  builder["indentation"] = "";
  return type + ":" + Json::writeString(builder, value);
}

class BridgePeerTest : public ::testing::Test {
 protected:
  std::string Config(const std::string& json) {
    return dir_.Write("config.json", json);
  }
  TempDir dir_;
};

TEST_F(BridgePeerTest, EveryEventCrossesInBothDirections) {
  // The saved results ("auditsummary") lie beside the installation.
  qor_test::ScratchInstall install;
  ASSERT_TRUE(install.AddPrograms());
  const PeerRun run = qor_test::RunProgram(
      install.Bin("qor-peer"),
      {"--jsonl", "--timeout", "60", "--relay-log", "warn:line from the peer",
       "--config",
       Config("{\"config\": {\"schoolName\": \"Configured School\"}}"), "--url",
       Page("events.html")});
  ASSERT_FALSE(run.timed_out) << run.Transcript();
  EXPECT_EQ(3, run.exit_status) << run.Transcript();
  const PageOutput page(run);

  EXPECT_EQ(Json::Value(true), page.Report("secure")) << run.Transcript();

  // ComputerDetailsRequest: 33 keys in order, RAM a number, the configured
  // values; the page also got the JSON text as PlatformInfoResponse.
  const Json::Value details = page.Report("details");
  ASSERT_TRUE(details.isObject()) << run.Transcript();
  std::vector<std::string> keys;
  for (const Json::Value& key : details["keys"])
    keys.push_back(key.asString());
  EXPECT_EQ(std::vector<std::string>(std::begin(qor_test::kPlatformInfoKeys),
                                     std::end(qor_test::kPlatformInfoKeys)),
            keys);
  EXPECT_EQ("number", details["ramType"].asString());
  EXPECT_EQ("Configured School", details["schoolName"].asString());
  const auto responses = page.Named("PlatformInfoResponse");
  ASSERT_EQ(2u, responses.size()) << run.Transcript();
  const std::string response_text = responses[0]["payload"].asString();
  EXPECT_EQ(0u, response_text.find("{\"LCS_url\":")) << response_text;
  EXPECT_EQ(33u, ParseJson(response_text).size());

  // SecurityDetails: a string is applied, confirmed and forwarded exactly;
  // a number reaches the caller as an exception, without confirmation.
  EXPECT_EQ("(undefined)", page.Report("security string").asString());
  EXPECT_EQ("threw Invalid method arguments",
            page.Report("security number").asString());
  const auto confirmations = page.Named("SecurityDetailsUIT");
  ASSERT_EQ(1u, confirmations.size());
  EXPECT_TRUE(confirmations[0]["payload"].isNull());
  const auto updates = run.Received(messages::kSecurityUpdate);
  ASSERT_EQ(1u, updates.size());
  ASSERT_EQ(1u, updates[0]["args"].size());
  EXPECT_EQ("STRING:{\"districtName\":\"From the page\"}",
            SlotText(updates[0], 0));
  // ... and applied: the next details carry it.
  EXPECT_EQ(
      "From the page",
      ParseJson(responses[1]["payload"].asString())["districtName"].asString());

  // addReadinessTests: the program's test appended and numbered, or the
  // payload unchanged.
  const auto readiness = page.Named("addReadinessTests");
  ASSERT_EQ(4u, readiness.size()) << run.Transcript();
  const Json::Value one = ParseJson(readiness[0]["payload"].asString());
  ASSERT_EQ(1u, one.size());
  EXPECT_EQ("Folder Permissions", one[0]["testName"].asString());
  EXPECT_EQ(1, one[0]["id"].asInt());
  EXPECT_EQ(1, one[0]["order"].asInt());
  const Json::Value four = ParseJson(readiness[1]["payload"].asString());
  ASSERT_EQ(4u, four.size());
  EXPECT_EQ("a", four[0]["testName"].asString());
  EXPECT_EQ(4, four[3]["id"].asInt());
  EXPECT_EQ(4, four[3]["order"].asInt());
  EXPECT_EQ("not json", readiness[2]["payload"].asString());
  EXPECT_EQ("{\"a\":1}", readiness[3]["payload"].asString());

  const auto saved = page.Named("getSavedReadiness");
  ASSERT_EQ(1u, saved.size());
  EXPECT_EQ("string", saved[0]["type"].asString());

  // UpdateConfig is applied (the next details show it), then forwarded; a
  // text the store rejects is neither.
  EXPECT_EQ("Updated School", page.Report("details after update").asString());
  EXPECT_EQ("threw Invalid method arguments",
            page.Report("update rejected").asString());

  // Forwarded events: always two slots, converted by kind.
  std::vector<std::string> forwarded;
  for (const Json::Value& event : run.Received(messages::kEvent)) {
    ASSERT_EQ(2u, event["args"].size()) << run.Transcript();
    forwarded.push_back(SlotText(event, 0) + " " + SlotText(event, 1));
  }
  EXPECT_EQ(
      (std::vector<std::string>{
          "STRING:UpdateConfig STRING:{\"schoolName\":\"Updated School\"}",
          "STRING:StudentLoggedIn STRING:abc", "STRING:NoPayload NULL",
          "STRING:Numbers DOUBLE:2.5", "STRING:DoSendLogs NULL"}),
      forwarded);

  // bounce: a string comes back as the payload, a number without one.
  const auto bounces = page.Named("bounce");
  ASSERT_EQ(2u, bounces.size());
  EXPECT_EQ("it's \"quoted\"\tand\nbroken </script>",
            bounces[0]["payload"].asString());
  EXPECT_EQ("undefined", bounces[1]["type"].asString());

  // DoSendLogs: pending lines of the renderer and the peer's relayed line
  // become LogMessage events (level, then the line).
  bool peer_line = false;
  bool renderer_line = false;
  for (const Json::Value& log : page.Named("LogMessage")) {
    const std::string line = log["extra"].asString();
    if (log["payload"].asString() == "warn" &&
        line.find("line from the peer") != std::string::npos) {
      peer_line = true;
    }
    if (line.find("Parsing security details from web application.") !=
        std::string::npos) {
      renderer_line = true;
    }
  }
  EXPECT_TRUE(peer_line) << run.Transcript();
  EXPECT_TRUE(renderer_line) << run.Transcript();

  const auto quits = run.Received(messages::kQuit);
  ASSERT_EQ(1u, quits.size());
  EXPECT_EQ("INT:3", SlotText(quits[0], 0));
}

TEST_F(BridgePeerTest, EveryFrameIsMarkedAndAsksOncePerContext) {
  const PeerRun run =
      RunPeer({"--jsonl", "--timeout", "60", "--url", Page("frames.html")});
  ASSERT_FALSE(run.timed_out) << run.Transcript();
  EXPECT_EQ(0, run.exit_status) << run.Transcript();
  std::map<std::string, int> marks;
  for (const std::string& line : run.ConsoleMessages()) {
    if (line.rfind("secure ", 0) == 0)
      ++marks[line];
  }
  // Two loads of a main frame with two item frames.
  EXPECT_EQ((std::map<std::string, int>{{"secure child true", 4},
                                        {"secure main true", 2}}),
            marks)
      << run.Transcript();
  EXPECT_EQ(6u, run.Received(messages::kGetQORConfiguration).size());
  EXPECT_EQ(6u, run.Sent(messages::kSetQORConfiguration).size());
}

TEST_F(BridgePeerTest, SavedReadinessComesFromTheInstallation) {
  qor_test::ScratchInstall install;
  ASSERT_TRUE(install.AddPrograms());
  // The saved results ("auditsummary") lie beside the installation; a link
  // another user planted among them is not followed.
  const std::string saved_dir = install.root() + "/auditsummary";
  fs::create_directories(saved_dir);
  std::ofstream(saved_dir + "/a.json") << "{\"x\": 1}";
  std::ofstream(saved_dir + "/B.JSON") << "[2]";
  std::ofstream(saved_dir + "/c.txt") << "{}";
  std::ofstream(saved_dir + "/d.json") << "not json";
  dir_.Write("secret.json", "{\"secret\": true}");
  fs::create_symlink(dir_.path() + "/secret.json", saved_dir + "/link.json");
  const PeerRun run = qor_test::RunProgram(
      install.Bin("qor-peer"),
      {"--jsonl", "--timeout", "60", "--url", Page("readiness.html")});
  ASSERT_FALSE(run.timed_out) << run.Transcript();
  EXPECT_EQ(0, run.exit_status) << run.Transcript();
  const PageOutput page(run);
  const auto saved = page.Named("getSavedReadiness");
  ASSERT_EQ(1u, saved.size()) << run.Transcript();
  const Json::Value results = ParseJson(saved[0]["payload"].asString());
  EXPECT_EQ((std::vector<std::string>{"B.JSON", "a.json"}),
            results.getMemberNames())
      << saved[0]["payload"].asString();
  const auto readiness = page.Named("addReadinessTests");
  ASSERT_EQ(1u, readiness.size());
  const Json::Value tests = ParseJson(readiness[0]["payload"].asString());
  EXPECT_TRUE(tests[0]["pass"].asBool()) << readiness[0]["payload"];
}

TEST_F(BridgePeerTest, UnusableSavedResultsFolderGivesEmptySavedReadiness) {
  qor_test::ScratchInstall install;
  ASSERT_TRUE(install.AddPrograms());
  // A file where the folder of saved results belongs.
  std::ofstream(install.root() + "/auditsummary") << "not a folder";
  const PeerRun run = qor_test::RunProgram(
      install.Bin("qor-peer"),
      {"--jsonl", "--timeout", "60", "--url", Page("readiness.html")});
  ASSERT_FALSE(run.timed_out) << run.Transcript();
  EXPECT_EQ(0, run.exit_status) << run.Transcript();
  const PageOutput page(run);
  const auto saved = page.Named("getSavedReadiness");
  ASSERT_EQ(1u, saved.size()) << run.Transcript();
  EXPECT_EQ("{}", saved[0]["payload"].asString());
  const auto readiness = page.Named("addReadinessTests");
  ASSERT_EQ(1u, readiness.size());
  const Json::Value tests = ParseJson(readiness[0]["payload"].asString());
  EXPECT_FALSE(tests[0]["pass"].asBool());
}

}  // namespace
