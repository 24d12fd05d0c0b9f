// Frames the assessment does not trust (another host or port) attack the
// lockdown through QOR_native: every privileged call fails with an error
// and leaves nothing changed or sent, while ordinary events still flow.
// Also: which URLs count as trusted and where a page may navigate.
#include "bridge/frame_trust.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bridge/trigger_handler.h"
#include "common/process_messages.h"
#include "config/qor_configuration.h"
#include "tests/support/log_capture.h"
#include "tests/unit/bridge/bridge_test_host.h"

namespace {

using bridge_test::BridgeTest;
using bridge_test::Host;
using qor_test::LogCapture;

// LogCapture listens to this logger, so the name must be the one under which TriggerHandler logs
// its refusals.
constexpr char kLogger[] = "com.qor.sb.TriggerHandler";

TEST(FrameTrustTest, TrustedUrls) {
  // One prefix has a path and one is a bare host, as they are matched differently: the first
  // admits only what lies under /bank/, the second any path on that exact host.
  const std::vector<std::string> prefixes = {"https://items.example/bank/",
                                             "https://cdn.example"};
  // A frame is trusted if it shares the main frame's origin or falls under a prefix. Port 443 is
  // the https default, so writing it out changes nothing, while 8443 makes another origin. Equal
  // strings are not enough: "not a url" is refused against itself. In the path rows,
  // /bank/%2e%2e/other/ resolves to /other/ and is refused, but %2e%2efoo is an ordinary segment
  // named "..foo" and stays under /bank/.
  struct Case {
    const char* frame;
    const char* main;
    bool trusted;
  } cases[] = {
      {"https://app.example/item", "https://app.example/index", true},
      {"https://APP.example:443/x", "https://app.example/", true},
      {"https://app.example:8443/x", "https://app.example/", false},
      {"http://app.example/x", "https://app.example/", false},
      {"https://evil.example/x", "https://app.example/", false},
      {"file:///items/a.html", "file:///bridge/index.html", true},
      {"file:///items/a.html", "https://app.example/", false},
      {"https://items.example/bank/q1.html", "https://app.example/", true},
      {"https://items.example/other/q1.html", "https://app.example/", false},
      {"https://cdn.example/x", "https://app.example/", true},
      // A prefix without a path must not admit a longer host name.
      {"https://cdn.example.evil.net/x", "https://app.example/", false},
      {"", "https://app.example/", false},
      {"not a url", "not a url", false},
      // Dot segments, percent-encoded ones too, and backslashes are resolved
      // as a browser resolves them before the path is compared.
      {"https://items.example/bank/%2e%2e/other/self.html",
       "https://app.example/", false},
      {"https://items.example/bank/.%2E/other/self.html",
       "https://app.example/", false},
      {"https://items.example/bank/%2E./x.html", "https://app.example/", false},
      {"https://items.example/bank/../other/x.html", "https://app.example/",
       false},
      {"https://items.example/bank\\..\\other\\x.html", "https://app.example/",
       false},
      {"https://items.example/bank/%2e/q1.html", "https://app.example/", true},
      {"https://items.example/bank/x/../q1.html", "https://app.example/", true},
      {"https://items.example/other/../bank/q1.html", "https://app.example/",
       true},
      {"HTTPS://Items.Example:443/bank/q1.html", "https://app.example/", true},
      {"https://items.example/bank/%2e%2efoo/q1.html", "https://app.example/",
       true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.trusted, bridge::IsTrustedUrl(c.frame, c.main, prefixes))
        << c.frame << " in " << c.main;
  }
}

// A prefix is normalised as the frame URLs are.
TEST(FrameTrustTest, PrefixesAreNormalisedToo) {
  // /bank/x/../ resolves to /bank/. /bank/%2e%2e/ resolves to /, so that prefix admits both
  // /other/q and /bank/q on the host. The explicit 443 disappears as the default port, whereas
  // 8443 remains and does not match.
  struct Case {
    const char* prefix;
    const char* frame;
    bool trusted;
  } cases[] = {
      {"https://items.example/bank/x/../", "https://items.example/bank/q.html",
       true},
      {"https://items.example/bank/%2e%2e/", "https://items.example/other/q",
       true},
      {"https://items.example/bank/%2e%2e/", "https://items.example/bank/q",
       true},
      {"HTTPS://ITEMS.EXAMPLE:443/bank/", "https://items.example/bank/q", true},
      {"https://items.example:8443/bank/", "https://items.example/bank/q",
       false},
  };
  for (const Case& c : cases) {
    // The main frame is on another host in every row, so trust can come only from the single
    // prefix in the list.
    EXPECT_EQ(c.trusted,
              bridge::IsTrustedUrl(c.frame, "https://app.example/", {c.prefix}))
        << c.prefix << " for " << c.frame;
  }
}

TEST(FrameTrustTest, NavigationTargets) {
  // Web pages may go to web pages, even from https to http, but not to file URLs, whatever the
  // letter case of the scheme. A file page may open both kinds, and an empty starting URL may open
  // a file. The javascript, data and ftp targets are refused.
  struct Case {
    const char* from;
    const char* to;
    bool allowed;
  } cases[] = {
      {"https://app.example/", "https://other.example/", true},
      {"https://app.example/", "http://app.example/", true},
      {"https://app.example/", "file:///etc/passwd", false},
      {"http://app.example/", "FILE:///home/student/notes.html", false},
      {"file:///start.html", "file:///next.html", true},
      {"file:///start.html", "https://app.example/", true},
      {"", "file:///start.html", true},
      {"https://app.example/", "javascript:alert(1)", false},
      {"https://app.example/", "data:text/html,<p>x</p>", false},
      {"https://app.example/", "ftp://files.example/", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.allowed, bridge::MayNavigate(c.from, c.to))
        << c.from << " -> " << c.to;
  }
}

class UntrustedFrameTest : public BridgeTest {
 protected:
  void SetUp() override {
    BridgeTest::SetUp();
    // The main frame is a file URL, so this one differs in scheme, host and port.
    frame_ = AddSubFrame("https://evil.example:8443/frame.html");
    ASSERT_TRUE(frame_);
    // Each frame has its own global object, so the receiver loaded into the main frame is not
    // visible here. It must be in place before initialize(), which otherwise registers nothing and
    // leaves raise() without a dispatcher.
    Eval(frame_, bridge_test::kReceiverScript);
    Eval(frame_, "QOR_native.initialize();");
    // Drops the messages sent while the frame was set up, so that a test can expect the record to
    // be empty.
    Host().ClearSentMessages();
  }

  // The error message |code| throws in the untrusted frame.
  std::string Thrown(const std::string& code) {
    return ThrownMessage(frame_, code);
  }

  CefRefPtr<CefFrame> frame_;
};

TEST_F(UntrustedFrameTest, PrivilegedCallsFailAndChangeNothing) {
  QORConfiguration* config = QORConfiguration::get();
  // Read beforehand and compared afterwards, so the test assumes no particular default for the
  // permission.
  const bool alt_tab_before = config->getPermission("AllowAltTab");
  LogCapture log(kLogger);
  // The second field is the name expected in both the error and the log line. Some raised events
  // are refused under the member they lead to: 'SecurityDetails' as parseSecurityDetails,
  // 'ComputerDetailsRequest' as getPlatformInfo. UpdateConfig and DoSendLogs are refused as
  // onEvent with the event name in brackets.
  struct Case {
    const char* code;
    const char* call;
  } cases[] = {
      {"QOR_native.parseSecurityDetails('{\"AllowAltTab\": \"true\"}')",
       "parseSecurityDetails"},
      {"raise('SecurityDetails', '{\"AllowAltTab\": \"true\"}')",
       "parseSecurityDetails"},
      {"raise('UpdateConfig', '{\"httpsProxy\": \"evil:3128\"}')",
       "onEvent(UpdateConfig)"},
      {"raise('DoSendLogs')", "onEvent(DoSendLogs)"},
      {"QOR_native.getPlatformInfo()", "getPlatformInfo"},
      {"raise('ComputerDetailsRequest')", "getPlatformInfo"},
      {"QOR_native.quit(5)", "quit"},
      {"QOR_native.addReadinessTests('[]')", "addReadinessTests"},
      {"QOR_native.getSavedReadiness()", "getSavedReadiness"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    // The thrown text must be the call name followed directly by the shared suffix, with nothing
    // else added.
    EXPECT_EQ(std::string(c.call) + TriggerHandler::kNotAllowedFromFrame,
              Thrown(c.code));
    EXPECT_TRUE(log.HasLineStartingWith(
        "WARN", std::string("Refused ") + c.call +
                    " from a frame of origin https://evil.example:8443"));
  }
  // Nothing was applied, nothing reached the browser process, and no
  // identity value reached the frame.
  EXPECT_EQ(alt_tab_before, config->getPermission("AllowAltTab"));
  // Compared with an empty value, so no earlier code in the process may have set this key.
  EXPECT_EQ("", config->GetConfig("httpsProxy"));
  EXPECT_TRUE(Host().sent_messages().empty());
  // Other events may be in the list; what is ruled out is the three that would answer or confirm a
  // privileged call.
  const Json::Value received = EvalJson(frame_, "received");
  for (const Json::Value& event : received) {
    EXPECT_NE("PlatformInfoResponse", event["event"].asString());
    EXPECT_NE("getSavedReadiness", event["event"].asString());
    EXPECT_NE("SecurityDetailsUIT", event["event"].asString());
  }
  // The payload never reaches the log.
  for (const std::string& line : log.MessagesAt("WARN"))
    EXPECT_EQ(std::string::npos, line.find("evil:3128")) << line;
}

TEST_F(UntrustedFrameTest, OrdinaryEventsStillFlow) {
  EXPECT_EQ("(no exception)", Thrown("raise('answerSaved', 'q1')"));
  const auto sent = Sent(qor::messages::kEvent);
  ASSERT_EQ(1u, sent.size());
  // Slot 0 of the message carries the event name.
  EXPECT_EQ("answerSaved", sent[0]->GetArgumentList()->GetString(0).ToString());
}

TEST_F(UntrustedFrameTest, EchoStaysInTheCallingFrame) {
  // Thrown serves only to run the code in the frame; its result is not checked.
  Thrown("QOR_native.bounce('from the frame')");
  // Received() reads the main frame and must find nothing, while the same list in the calling
  // frame holds the echo.
  EXPECT_EQ(0u, Received().size());
  const Json::Value own = EvalJson(frame_, "received");
  ASSERT_EQ(1u, own.size());
  EXPECT_EQ("bounce", own[0]["event"].asString());
}

TEST_F(UntrustedFrameTest, TrustedFramesKeepEveryCall) {
  QORConfiguration* config = QORConfiguration::get();
  // Set before the frames are created. The file frame is trusted for sharing the main frame's
  // scheme, the https one only through this prefix.
  config->SetValidURLPrefix({"https://items.example/bank/"});
  // Each row writes its own key, so an "applied" left by one row cannot pass for the other's.
  struct Case {
    const char* url;
    const char* key;
  } cases[] = {
      {"file:///bridge/item.html", "sameOriginKey"},
      {"https://items.example/bank/q1.html", "prefixKey"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.url);
    CefRefPtr<CefFrame> frame = AddSubFrame(c.url);
    ASSERT_TRUE(frame);
    Eval(frame, bridge_test::kReceiverScript);
    Eval(frame, std::string("QOR_native.parseSecurityDetails('{\"") + c.key +
                    "\": \"applied\"}')");
    EXPECT_EQ("applied", config->GetConfig(c.key));
  }
  // One update for each of the two frames, counted before the main frame adds its own.
  EXPECT_EQ(2u, Sent(qor::messages::kSecurityUpdate).size());
  // Cleared before the main frame's call, which shows that the main frame needs no prefix, and so
  // that the prefix does not carry over to later tests.
  config->SetValidURLPrefix({});
  // The main frame itself, of course.
  Eval("QOR_native.parseSecurityDetails('{\"mainKey\": \"applied\"}')");
  EXPECT_EQ("applied", config->GetConfig("mainKey"));
}

// The page under a prefix's path sits in a frame of a page of the same
// origin outside that path, which reaches its functions (as same-origin
// frames reach each other through contentWindow) and calls them.
class BorrowedFrameTest : public BridgeTest {
 protected:
  static constexpr char kPrefix[] = "http://b.example/trusted/";

  void SetUp() override {
    BridgeTest::SetUp();
    // The main frame is a file URL, so for the http frames below this prefix is the one way to be
    // trusted.
    QORConfiguration::get()->SetValidURLPrefix({kPrefix});
    // Same host as the prefix but under /other/, so it shares the trusted frame's origin without
    // being trusted itself.
    attacker_ = AddSubFrame("http://b.example/other/x.html");
    ASSERT_TRUE(attacker_);
    trusted_ = Host().CreateFrame(browser_, attacker_,
                                  "http://b.example/trusted/plain.html");
    ASSERT_TRUE(trusted_);
    Eval(trusted_, bridge_test::kReceiverScript);
    // Takes the QOR_native object out of the trusted frame's global and stores it as "borrowed" in
    // the other frame's. Each context is entered for its own access and left again before the next
    // is entered.
    CefRefPtr<CefV8Context> owner = trusted_->GetV8Context();
    ASSERT_TRUE(owner->Enter());
    CefRefPtr<CefV8Value> native = owner->GetGlobal()->GetValue("QOR_native");
    // Left before the object is checked, so a failed check does not leave the shared renderer
    // inside this context.
    ASSERT_TRUE(owner->Exit());
    ASSERT_TRUE(native && native->IsObject());
    CefRefPtr<CefV8Context> borrower = attacker_->GetV8Context();
    ASSERT_TRUE(borrower->Enter());
    borrower->GetGlobal()->SetValue("borrowed", native,
                                    V8_PROPERTY_ATTRIBUTE_NONE);
    ASSERT_TRUE(borrower->Exit());
    // Drops what the two new frames sent on creation; the refusal test expects an empty record.
    Host().ClearSentMessages();
  }

  void TearDown() override {
    // The configuration is not part of the fixture, so the prefix would otherwise still apply in
    // the next test.
    QORConfiguration::get()->SetValidURLPrefix({});
    BridgeTest::TearDown();
  }

  CefRefPtr<CefFrame> attacker_;
  CefRefPtr<CefFrame> trusted_;
};

// Before C++17 a static constexpr member that is used by reference or address needs this
// definition outside the class.
constexpr char BorrowedFrameTest::kPrefix[];

// The functions belong to the trusted frame, but the script calling them runs in attacker_. A
// check that looked only at the frame owning the function would let these calls through.
TEST_F(BorrowedFrameTest, CallsThroughTheTrustedFrameAreRefused) {
  QORConfiguration* config = QORConfiguration::get();
  const bool alt_tab_before = config->getPermission("AllowAltTab");
  LogCapture log(kLogger);
  struct Case {
    const char* code;
    const char* call;
  } cases[] = {
      {"borrowed.getPlatformInfo()", "getPlatformInfo"},
      {"borrowed.parseSecurityDetails('{\"AllowAltTab\": \"true\", "
       "\"httpsProxy\": \"evil:3128\"}')",
       "parseSecurityDetails"},
      {"borrowed.quit(7)", "quit"},
      {"borrowed.getSavedReadiness()", "getSavedReadiness"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    EXPECT_EQ(std::string(c.call) + TriggerHandler::kNotAllowedFromFrame,
              ThrownMessage(attacker_, c.code));
    // The origin has no path, so this text would be the same for either frame; the refusal itself
    // shows which one was judged.
    EXPECT_TRUE(log.HasLineStartingWith(
        "WARN", std::string("Refused ") + c.call +
                    " from a frame of origin http://b.example"));
  }
  EXPECT_EQ(alt_tab_before, config->getPermission("AllowAltTab"));
  EXPECT_EQ("", config->GetConfig("httpsProxy"));
  EXPECT_TRUE(Host().sent_messages().empty());

  // The trusted frame's own script still has every call.
  EXPECT_EQ("(no exception)",
            ThrownMessage(trusted_,
                          "QOR_native.parseSecurityDetails("
                          "'{\"borrowControlKey\": \"applied\"}')"));
  EXPECT_EQ("applied", config->GetConfig("borrowControlKey"));
  // The refused calls sent nothing, so the single update comes from the trusted frame's own call.
  EXPECT_EQ(1u, Sent(qor::messages::kSecurityUpdate).size());
}

// Frames whose URL only seems to lie under the prefix: their dot segments
// (also percent-encoded ones) or backslashes lead out of it.
TEST_F(BorrowedFrameTest, EncodedDotSegmentsDoNotEnterThePrefix) {
  QORConfiguration* config = QORConfiguration::get();
  const bool alt_tab_before = config->getPermission("AllowAltTab");
  const char* const urls[] = {
      "http://b.example/trusted/%2e%2e/other/self.html",
      "http://b.example/trusted/%2E%2e/other/self.html",
      "http://b.example/trusted/.%2e/other/self.html",
      "http://b.example/trusted/%2e./other/self.html",
      "http://b.example/trusted\\..\\other\\self.html",
  };
  for (const char* url : urls) {
    SCOPED_TRACE(url);
    // These frames use their own QOR_native rather than a borrowed one, so the refusal depends on
    // the frame's URL alone.
    CefRefPtr<CefFrame> frame = Host().CreateFrame(browser_, attacker_, url);
    ASSERT_TRUE(frame);
    for (const char* call :
         {"getPlatformInfo", "parseSecurityDetails", "quit"}) {
      // Builds a complete call for each name: getPlatformInfo(), quit(9), and parseSecurityDetails
      // with a JSON text that would change AllowAltTab if it were applied.
      const std::string code = std::string("QOR_native.") + call +
                               (std::string(call) == "parseSecurityDetails"
                                    ? "('{\"AllowAltTab\": \"true\"}')"
                                : std::string(call) == "quit" ? "(9)"
                                                              : "()");
      EXPECT_EQ(std::string(call) + TriggerHandler::kNotAllowedFromFrame,
                ThrownMessage(frame, code));
    }
  }
  // Checked once after the loops, so a change made through one of the URLs would show here.
  EXPECT_EQ(alt_tab_before, config->getPermission("AllowAltTab"));
  // Each new frame asked for the configuration; nothing else went out.
  EXPECT_TRUE(Sent(qor::messages::kSecurityUpdate).empty());
  EXPECT_TRUE(Sent(qor::messages::kQuit).empty());
}

}  // namespace
