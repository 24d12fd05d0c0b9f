// Attacks on the lockdown from inside the assessment's own window, run in
// qor-peer with the pages served over HTTP: an embedded frame of another
// origin tries every privileged call, and a page tries to navigate the top
// frame to a local file.
#include <gtest/gtest.h>
#include <json/json.h>

#include <string>
#include <vector>

#include "common/process_messages.h"
#include "tests/support/peer_runner.h"
#include "update/testing/local_http_server.h"

namespace {

using update_testing::HttpResponse;
using update_testing::LocalHttpServer;

HttpResponse Html(const std::string& body) {
  HttpResponse response;
  response.headers.push_back({"Content-Type", "text/html"});
  response.body = body;
  return response;
}

// The frame tries each attack and reports how it ended.
const char kAttackerFrame[] = R"HTML(<!DOCTYPE html>
<html><head><script>
function attempt(label, f) {
  try { f(); console.log("attack " + label + " succeeded"); }
  catch (e) { console.log("attack " + label + " refused: " + e.message); }
}
var QOR = {eventBridge: {receiver: {
  register: function(cb) { window.dispatch = cb; },
  emit: function(e, p) { console.log("frame got " + e + " " + p); }}}};
QOR_native.initialize();
attempt("security", function() {
  QOR_native.parseSecurityDetails('{"AllowAltTab": "true"}'); });
attempt("update-config", function() {
  dispatch({event: "UpdateConfig", payload: '{"httpsProxy": "evil:3128"}'}); });
attempt("identity", function() {
  console.log("identity " + JSON.stringify(QOR_native.getPlatformInfo())); });
attempt("readiness", function() { QOR_native.getSavedReadiness(); });
attempt("logs", function() { dispatch({event: "DoSendLogs"}); });
attempt("quit", function() { QOR_native.quit(5); });
attempt("ordinary", function() {
  dispatch({event: "frameEvent", payload: "hello"}); });
</script></head><body></body></html>
)HTML";

TEST(FrameAttackPeerTest, FrameOfAnotherOriginCannotLoosenTheLockdown) {
  LocalHttpServer assessment;
  LocalHttpServer attacker;  // another port: another origin
  ASSERT_TRUE(assessment.ok() && attacker.ok());
  attacker.SetResponse("/frame.html", Html(kAttackerFrame));
  assessment.SetResponse(
      "/index.html",
      Html("<!DOCTYPE html><html><body><iframe src=\"" +
           attacker.Url("/frame.html") + "\"></iframe></body></html>"));

  const qor_test::PeerRun run =
      qor_test::RunPeer({"--jsonl", "--exit-after-load", "300", "--timeout",
                         "60", "--url", assessment.Url("/index.html")});
  ASSERT_FALSE(run.timed_out) << run.Transcript();
  // The frame's quit(5) did not end the session.
  EXPECT_EQ(0, run.exit_status) << run.Transcript();

  const std::vector<std::string> console = run.ConsoleMessages();
  const std::string refused = " is not allowed from this frame";
  for (const std::string& expected : {
           "attack security refused: parseSecurityDetails" + refused,
           "attack update-config refused: onEvent(UpdateConfig)" + refused,
           "attack identity refused: getPlatformInfo" + refused,
           "attack readiness refused: getSavedReadiness" + refused,
           "attack logs refused: onEvent(DoSendLogs)" + refused,
           "attack quit refused: quit" + refused,
           std::string("attack ordinary succeeded"),
       }) {
    EXPECT_TRUE(qor_test::ContainsLine(console, expected)) << expected << "\n"
                                                           << run.Transcript();
  }
  for (const std::string& line : console)
    EXPECT_NE(0u, line.rfind("identity ", 0)) << line;

  // Nothing reached the browser process but the ordinary event.
  EXPECT_TRUE(run.Received(qor::messages::kSecurityUpdate).empty());
  EXPECT_TRUE(run.Received(qor::messages::kQuit).empty());
  std::vector<std::string> events;
  for (const Json::Value& event : run.Received(qor::messages::kEvent))
    events.push_back(qor_test::Slot(event, 0)["value"].asString());
  EXPECT_EQ(std::vector<std::string>{"frameEvent"}, events) << run.Transcript();
}

TEST(FrameAttackPeerTest, NetworkPageCannotNavigateTheTopFrameToAFile) {
  LocalHttpServer server;
  ASSERT_TRUE(server.ok());
  const std::string local = "file://" + qor_test::SourcePath(
                                            "tests/integration/bridge/pages/"
                                            "frame_child.html");
  struct Case {
    const char* how;
    std::string script;
  } cases[] = {
      {"location.href", "location.href = '" + local + "';"},
      {"location.replace", "location.replace('" + local + "');"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.how);
    server.SetResponse("/start.html",
                       Html("<!DOCTYPE html><html><head><script>"
                            "console.log('network page');" +
                            c.script + "</script></head></html>"));
    const qor_test::PeerRun run =
        qor_test::RunPeer({"--jsonl", "--exit-after-load", "300", "--timeout",
                           "60", "--url", server.Url("/start.html")});
    ASSERT_FALSE(run.timed_out) << run.Transcript();
    const std::vector<std::string> console = run.ConsoleMessages();
    EXPECT_TRUE(qor_test::ContainsLine(console, "network page"))
        << run.Transcript();
    // frame_child.html logs this line when it runs.
    for (const std::string& line : console)
      EXPECT_EQ(std::string::npos, line.find("secure child")) << line;
    for (const Json::Value& load : run.Events("load"))
      EXPECT_EQ(std::string::npos, load["url"].asString().find("file:"))
          << run.Transcript();
  }
}

}  // namespace
