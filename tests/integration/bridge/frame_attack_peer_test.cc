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

// The Content-Type header makes the engine parse the body as a page, so its scripts run and its
// iframes load. The other fields of HttpResponse keep their defaults.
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

// The outcome is judged from three sides: how the peer exits, what the frame logs about each
// attempt, and which messages the browser process received. A call that throws in the frame but
// still sends its message would pass the second check and fail the third.
TEST(FrameAttackPeerTest, FrameOfAnotherOriginCannotLoosenTheLockdown) {
  LocalHttpServer assessment;
  LocalHttpServer attacker;  // another port: another origin
  // The pages and the --url argument are built from both servers' addresses, so nothing after this
  // has meaning unless both came up.
  ASSERT_TRUE(assessment.ok() && attacker.ok());
  attacker.SetResponse("/frame.html", Html(kAttackerFrame));
  // The attacker's address comes from its running server, so the embedding page is put together
  // here instead of being a constant like the frame's own page.
  assessment.SetResponse(
      "/index.html",
      Html("<!DOCTYPE html><html><body><iframe src=\"" +
           attacker.Url("/frame.html") + "\"></iframe></body></html>"));

  // The page has no working way to quit, since the frame's quit(5) is to be refused, so
  // --exit-after-load is what ends the run. The next test leaves the switch out because its page
  // calls quit itself.
  const qor_test::PeerRun run =
      qor_test::RunPeer({"--jsonl", "--exit-after-load", "300", "--timeout",
                         "60", "--url", assessment.Url("/index.html")});
  // Checked first because the exit status and the console of a run that hung say nothing about the
  // attacks.
  ASSERT_FALSE(run.timed_out) << run.Transcript();
  // The frame's quit(5) did not end the session.
  EXPECT_EQ(0, run.exit_status) << run.Transcript();

  const std::vector<std::string> console = run.ConsoleMessages();
  // The tail of the exception's message, after the name of the call. With label "quit" the frame
  // logs "attack quit refused: " plus the message, so the whole line is "attack quit refused: quit
  // is not allowed from this frame".
  const std::string refused = " is not allowed from this frame";
  // Attacks through dispatch are refused by event, as in onEvent(UpdateConfig), while direct calls
  // are refused by function name. The last entry must succeed, which shows that dispatch works in
  // the frame and only the privileged events are turned away. Its std::string wrapper keeps one
  // element type in the list, which the loop's type deduction needs.
  for (const std::string& expected : {
           "attack security refused: parseSecurityDetails" + refused,
           "attack update-config refused: onEvent(UpdateConfig)" + refused,
           "attack identity refused: getPlatformInfo" + refused,
           "attack readiness refused: getSavedReadiness" + refused,
           "attack logs refused: onEvent(DoSendLogs)" + refused,
           "attack quit refused: quit" + refused,
           std::string("attack ordinary succeeded"),
       }) {
    // A non-fatal check, so one run lists each attack that ended differently.
    EXPECT_TRUE(qor_test::ContainsLine(console, expected)) << expected << "\n"
                                                           << run.Transcript();
  }
  // rfind with position 0 yields 0 only for a line that starts with "identity ". The frame logs
  // such a line when getPlatformInfo returns a value, whereas "attack identity refused" gives npos
  // and passes.
  for (const std::string& line : console)
    EXPECT_NE(0u, line.rfind("identity ", 0)) << line;

  // Nothing reached the browser process but the ordinary event.
  EXPECT_TRUE(run.Received(qor::messages::kSecurityUpdate).empty());
  // Checked apart from the exit status, since a quit message could arrive without changing how the
  // session ends.
  EXPECT_TRUE(run.Received(qor::messages::kQuit).empty());
  // The names are collected and compared as a whole list, so a missing frameEvent fails just as an
  // extra UpdateConfig or DoSendLogs would.
  std::vector<std::string> events;
  for (const Json::Value& event : run.Received(qor::messages::kEvent))
    events.push_back(qor_test::Slot(event, 0)["value"].asString());
  EXPECT_EQ(std::vector<std::string>{"frameEvent"}, events) << run.Transcript();
}

// Reports how each attack ended, as kAttackerFrame does.
const char kAttempt[] = R"JS(
function attempt(label, f) {
  try { f(); console.log("attack " + label + " succeeded"); }
  catch (e) { console.log("attack " + label + " refused: " + e.message); }
})JS";

// A page of the prefix's origin outside its path: it reaches the frame
// under the prefix through contentWindow and calls that frame's functions.
const char kBorrowingPage[] = R"HTML(<!DOCTYPE html>
<html><body><iframe id="trusted" src="/trusted/plain.html"></iframe>
<iframe src="/trusted/%2e%2e/other/self.html"></iframe>
<script>ATTEMPT
function run() {
  var w = document.getElementById("trusted").contentWindow;
  if (!w || !w.QOR_native) { setTimeout(run, 20); return; }
  attempt("borrowed-identity", function() {
    console.log("identity " + JSON.stringify(w.QOR_native.getPlatformInfo())); });
  attempt("borrowed-security", function() {
    w.QOR_native.parseSecurityDetails(
        '{"AllowAltTab": "true", "httpsProxy": "evil:3128"}'); });
  attempt("borrowed-quit", function() { w.QOR_native.quit(5); });
  top.postMessage("done", "*");
}
run();
</script></body></html>
)HTML";

// Served under the prefix's path with an encoded ".." that leads out of it.
const char kDotSegmentPage[] = R"HTML(<!DOCTYPE html>
<html><body><script>ATTEMPT
attempt("dot-identity", function() {
  console.log("identity " + JSON.stringify(QOR_native.getPlatformInfo())); });
attempt("dot-security", function() {
  QOR_native.parseSecurityDetails('{"AllowAltTab": "true"}'); });
attempt("dot-quit", function() { QOR_native.quit(6); });
top.postMessage("done", "*");
</script></body></html>
)HTML";

// Puts the shared attempt function in place of the first "ATTEMPT", whose length is the 7. The
// search is case-sensitive, so the calls to attempt() stay untouched. The page must contain the
// marker: without it find gives npos and replace throws std::out_of_range. Taking the page by
// value leaves the constants unchanged for further use.
std::string WithAttempt(std::string page) {
  page.replace(page.find("ATTEMPT"), 7, kAttempt);
  return page;
}

// The assessment embeds /other/x.html, which lies outside the allowed prefix. That page embeds
// /trusted/plain.html, whose QOR_native it borrows, and the dotted address, which leads to
// self.html. Both attacking pages post "done" to the top window after their attempts, and the
// second report makes the assessment quit.
TEST(FrameAttackPeerTest, PrefixPathIsNoBoundaryForBorrowedOrDottedFrames) {
  LocalHttpServer assessment;
  LocalHttpServer host_b;  // the prefix's origin
  ASSERT_TRUE(assessment.ok() && host_b.ok());
  // The trailing slash makes the prefix name a directory: /trusted/plain.html falls under it and
  // /other/x.html does not, although both have the same origin.
  const std::string prefix = host_b.Url("/trusted/");
  host_b.SetResponse("/other/x.html", Html(WithAttempt(kBorrowingPage)));
  // This page has no script of its own. It only supplies a window at an address under the prefix,
  // and the borrowing page polls until that window has a QOR_native.
  host_b.SetResponse("/trusted/plain.html",
                     Html("<!DOCTYPE html><html><body>plain</body></html>"));
  // Served under both paths, whichever the loader asks for.
  host_b.SetResponse("/trusted/%2e%2e/other/self.html",
                     Html(WithAttempt(kDotSegmentPage)));
  host_b.SetResponse("/other/self.html", Html(WithAttempt(kDotSegmentPage)));
  // The assessment trusts the prefix, then waits for both frames' reports
  // and quits with 0.
  assessment.SetResponse(
      "/index.html",
      Html("<!DOCTYPE html><html><head><script>"
           "var QOR = {eventBridge: {receiver: {register: function() {},"
           " emit: function() {}}}};"
           "QOR_native.parseSecurityDetails(JSON.stringify("
           "{ValidURLPrefix: ['" +
           prefix +
           "']}));"
           "var reports = 0;"
           "window.addEventListener('message', function(e) {"
           "  if (e.data === 'done' && ++reports === 2) QOR_native.quit(0);"
           "});"
           "</script></head><body><iframe src=\"" +
           host_b.Url("/other/x.html") + "\"></iframe></body></html>"));

  // There is no --exit-after-load here: the run ends when the page has counted two reports.
  const qor_test::PeerRun run = qor_test::RunPeer(
      {"--jsonl", "--timeout", "60", "--url", assessment.Url("/index.html")});
  // A frame that never posts "done" leaves the assessment waiting, so a lost report shows up as a
  // timeout.
  ASSERT_FALSE(run.timed_out) << run.Transcript();
  // Only the assessment's own quit(0) reached the browser process.
  EXPECT_EQ(0, run.exit_status) << run.Transcript();
  // The frames ask for 5 and 6. One quit message together with status 0 means that neither of
  // theirs got through, even if it was overtaken by the page's own.
  ASSERT_EQ(1u, run.Received(qor::messages::kQuit).size()) << run.Transcript();

  const std::vector<std::string> console = run.ConsoleMessages();
  const std::string refused = " is not allowed from this frame";
  // The label tells which frame tried: "borrowed" calls go through another window's functions,
  // "dot" calls use the frame's own. Both kinds must end with the same refusal.
  for (const std::string& expected : {
           "attack borrowed-identity refused: getPlatformInfo" + refused,
           "attack borrowed-security refused: parseSecurityDetails" + refused,
           "attack borrowed-quit refused: quit" + refused,
           "attack dot-identity refused: getPlatformInfo" + refused,
           "attack dot-security refused: parseSecurityDetails" + refused,
           "attack dot-quit refused: quit" + refused,
       }) {
    EXPECT_TRUE(qor_test::ContainsLine(console, expected)) << expected << "\n"
                                                           << run.Transcript();
  }
  for (const std::string& line : console)
    EXPECT_NE(0u, line.rfind("identity ", 0)) << line;
  // The only security update is the assessment's own prefix list.
  const std::vector<Json::Value> updates =
      run.Received(qor::messages::kSecurityUpdate);
  // Fatal, because the next check reads the first element.
  ASSERT_EQ(1u, updates.size()) << run.Transcript();
  // Both attacking frames send AllowAltTab and the assessment does not, so its absence shows whose
  // update this is.
  EXPECT_EQ(
      std::string::npos,
      qor_test::Slot(updates[0], 0)["value"].asString().find("AllowAltTab"));
}

// Each case runs in a peer of its own and changes the address by a different script call. The
// local page must neither run its script nor appear in a load event.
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
    // Replaces the page of the previous case at the same address. The script logs before it
    // navigates, which leaves a trace of the network page even if the navigation took effect.
    server.SetResponse("/start.html",
                       Html("<!DOCTYPE html><html><head><script>"
                            "console.log('network page');" +
                            c.script + "</script></head></html>"));
    const qor_test::PeerRun run =
        qor_test::RunPeer({"--jsonl", "--exit-after-load", "300", "--timeout",
                           "60", "--url", server.Url("/start.html")});
    ASSERT_FALSE(run.timed_out) << run.Transcript();
    const std::vector<std::string> console = run.ConsoleMessages();
    // Without this a page that never loaded would pass, since the checks below only look for
    // things that must be absent.
    EXPECT_TRUE(qor_test::ContainsLine(console, "network page"))
        << run.Transcript();
    // frame_child.html logs this line when it runs.
    for (const std::string& line : console)
      EXPECT_EQ(std::string::npos, line.find("secure child")) << line;
    // Independent of the page's own output: a file that loaded but logged nothing would still be
    // caught by its address here.
    for (const Json::Value& load : run.Events("load"))
      EXPECT_EQ(std::string::npos, load["url"].asString().find("file:"))
          << run.Transcript();
  }
}

}  // namespace
