// The trigger render delegate in the renderer application: marking every
// context as the secure browser, asking for the configuration once per
// context, and taking in configuration and relayed log lines.
#include "bridge/custom_delegates.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "common/process_messages.h"
#include "config/qor_configuration.h"
#include "include/cef_origin_whitelist.h"
#include "include/test/runtime_test_support.h"
#include "logging/log_proxy_appender.h"
#include "tests/support/log_capture.h"
#include "tests/unit/bridge/bridge_test_host.h"

namespace bridge_test {
namespace {

using qor_test::LogCapture;

// The tests play the browser process: Deliver sends a process message to the renderer host, and
// the effects are read back from the sent messages, the QORConfiguration store, the cross-origin
// whitelist and the root log appender. The store, whitelist and appender are reached through
// global accessors and outlive a single test, so a test either compares with what was there before
// or puts the values back at its end.
class TriggerRenderDelegateTest : public BridgeTest {
 protected:
  // Puts one string in each argument slot, so the size of the vector is the slot count the
  // delegate sees; an empty vector sends an empty list. The result tells whether the message was
  // handled, not whether its content was accepted.
  bool Deliver(const std::string& name, const std::vector<std::string>& slots) {
    CefRefPtr<CefProcessMessage> message = CefProcessMessage::Create(name);
    CefRefPtr<CefListValue> args = message->GetArgumentList();
    args->SetSize(slots.size());
    for (size_t i = 0; i < slots.size(); ++i)
      args->SetString(i, slots[i]);
    return Host().DeliverProcessMessage(browser_, message);
  }

  // Gives 0 when there is no root appender, so a count can be taken before it is known that one
  // exists.
  size_t PendingLineCount() {
    auto appender = log4cxx::LogProxyAppender::FindRootAppender();
    return appender ? appender->getPendingLines().size() : 0;
  }
};

TEST_F(TriggerRenderDelegateTest, EveryContextAsksForConfiguration) {
  CefRefPtr<CefFrame> first = AddSubFrame("file:///bridge/a.html");
  CefRefPtr<CefFrame> second = AddSubFrame("file:///bridge/b.html");
  ASSERT_TRUE(first && second);
  // One request for each added frame. A request by main_ still on record would make it three.
  auto requests = Sent(qor::messages::kGetQORConfiguration);
  ASSERT_EQ(2u, requests.size());
  for (const auto& request : requests)
    EXPECT_EQ(0u, request->GetArgumentList()->GetSize());

  // A reload makes new contexts and repeats both steps.
  Host().ClearSentMessages();
  ASSERT_TRUE(Host().RecreateContext(main_));
  ASSERT_TRUE(Host().RecreateContext(first));
  // Without the clearing above, the two earlier requests would be counted too and the sum would be
  // four.
  EXPECT_EQ(2u, Sent(qor::messages::kGetQORConfiguration).size());
}

TEST_F(TriggerRenderDelegateTest, EveryContextIsMarkedAsTheSecureBrowser) {
  // The mark needs the page's navigator object; a bare script context
  // without one has nothing to mark.
  if (!Eval("typeof navigator === 'object'")->GetBoolValue())
    GTEST_SKIP() << "the renderer gives contexts no navigator object";
  CefRefPtr<CefFrame> sub = AddSubFrame("file:///bridge/a.html");
  ASSERT_TRUE(sub);
  for (CefRefPtr<CefFrame> frame : {main_, sub}) {
    EXPECT_TRUE(
        Eval(frame, "navigator.isSecureBrowser === true")->GetBoolValue());
  }
  // A new context has a new navigator object, so the mark must be set again and cannot be carried
  // over from the old one.
  ASSERT_TRUE(Host().RecreateContext(main_));
  EXPECT_TRUE(Eval("navigator.isSecureBrowser === true")->GetBoolValue());
}

TEST_F(TriggerRenderDelegateTest, ConfiguredValidURLPrefixTakesEffect) {
  // WebKit initialisation gave the store its cross-origin handle, so a
  // configured "ValidURLPrefix" (here from the page's road) is taken in.
  ASSERT_NE(nullptr, QORConfiguration::get()->GetCrossOriginHandle());
  QORConfiguration::get()->parseJSONConfiguration(
      R"({"baseUrl": "https://base.example/"})", false);
  QORConfiguration::get()->parseJSONConfiguration(
      R"({"ValidURLPrefix": ["https://items.example.org/"]})", false);
  // The store is shared, so the list is searched for the prefix instead of being compared as a
  // whole.
  const auto& prefixes = QORConfiguration::get()->GetValidURLPrefixes();
  EXPECT_NE(prefixes.end(), std::find(prefixes.begin(), prefixes.end(),
                                      "https://items.example.org/"));
}

// The page gives the valid URL prefixes (on its own road), the browser
// process the base URL (with the configuration it answers every context
// with). Whichever arrives last, the whitelist is built from both.
TEST_F(TriggerRenderDelegateTest, WhitelistFollowsWhicheverComesLast) {
  QORConfiguration* store = QORConfiguration::get();
  ASSERT_NE(nullptr, store->GetCrossOriginHandle());
  Eval("QOR_native.initialize()");
  // Each round has its own hosts, so an entry left by the first round cannot pass for one of the
  // second.
  struct Order {
    bool page_first;
    const char* base;
    const char* items;
  } orders[] = {
      {true, "https://base-1.example", "items-1.example"},
      {false, "https://base-2.example", "items-2.example"},
  };
  for (const Order& order : orders) {
    SCOPED_TRACE(order.page_first ? "prefixes first" : "base URL first");
    // Each round starts without a base URL and with an empty whitelist. Prefixes from the round
    // before stay in the store, so the loop over the entries may meet other targets and needs just
    // one match.
    store->SetStringConfig("baseUrl", "");
    CefClearCrossOriginWhitelist();
    const std::string page_text =
        std::string(R"({"ValidURLPrefix": ["https://)") + order.items +
        R"(/bank/"]})";
    const std::string browser_text =
        std::string(R"({"config": {"baseUrl": ")") + order.base + R"(/app"}})";
    for (int step = 0; step < 2; ++step) {
      // With page_first true, step 0 takes the page branch and step 1 the browser branch. With
      // false, step 0 compares true with false and goes to the browser, and step 1 compares false
      // with false and goes to the page.
      if ((step == 0) == order.page_first) {
        EXPECT_EQ("(no exception)",
                  ThrownMessage("raise('UpdateConfig', '" + page_text + "')"));
      } else {
        EXPECT_TRUE(
            Deliver(qor::messages::kSetQORConfiguration, {browser_text}));
      }
    }
    bool found = false;
    for (const auto& entry : cef_runtime_test::GetCrossOriginWhitelist()) {
      EXPECT_EQ(order.base, entry.source_origin);
      if (entry.target_protocol == "https" &&
          entry.target_domain == order.items)
        found = true;
    }
    EXPECT_TRUE(found) << "no whitelist entry for " << order.items;
    // The same configuration again (every new context asks for it) keeps it.
    EXPECT_TRUE(Deliver(qor::messages::kSetQORConfiguration, {browser_text}));
    EXPECT_FALSE(cef_runtime_test::GetCrossOriginWhitelist().empty());
  }
  // Later tests see the same store and whitelist. The whitelist is cleared last, so entries made
  // while the two values are reset go as well.
  store->SetStringConfig("baseUrl", "");
  store->SetValidURLPrefix({});
  CefClearCrossOriginWhitelist();
}

TEST_F(TriggerRenderDelegateTest, SetQORConfigurationNeedsExactlyOneSlot) {
  QORConfiguration* store = QORConfiguration::get();
  // Two slots, then none. The refused text names another URL than the accepted one below, so a
  // value that slipped in would show.
  EXPECT_FALSE(Deliver(qor::messages::kSetQORConfiguration,
                       {"{\"toolkitUrl\": \"https://two.example/\"}", "x"}));
  EXPECT_FALSE(Deliver(qor::messages::kSetQORConfiguration, {}));
  EXPECT_NE("https://two.example/", store->GetConfig("toolkitUrl"));

  EXPECT_TRUE(Deliver(qor::messages::kSetQORConfiguration,
                      {"{\"toolkitUrl\": \"https://one.example/\", "
                       "\"notWhitelisted\": \"x\"}"}));
  EXPECT_EQ("https://one.example/", store->GetConfig("toolkitUrl"));
  // A key the store does not take is dropped without failing the message or the keys beside it.
  EXPECT_EQ("", store->GetConfig("notWhitelisted"));
}

TEST_F(TriggerRenderDelegateTest, RejectedConfigurationIsHandledAndLogged) {
  QORConfiguration* store = QORConfiguration::get();
  // Sets a value first, to show below that a rejected text leaves earlier settings in place.
  ASSERT_TRUE(Deliver(qor::messages::kSetQORConfiguration,
                      {"{\"deviceId\": \"kept\"}"}));
  // No text, text that is not JSON, and valid JSON whose top level is an array and not an object.
  const char* texts[] = {"", "not json", "[1, 2]"};
  for (const char* text : texts) {
    SCOPED_TRACE(text);
    // Made anew for each text, so every rejection has to log its own error line.
    LogCapture log("com.qor.sb.TriggerRenderDelegate");
    EXPECT_TRUE(Deliver(qor::messages::kSetQORConfiguration, {text}));
    // ApplyConfiguration ran with the text, then the failure was caught.
    EXPECT_EQ(text, store->GetConfigText());
    EXPECT_TRUE(log.HasLineStartingWith(
        "ERROR", "Configuration from the browser process rejected ("));
    EXPECT_EQ("kept", store->GetConfig("deviceId"));
  }
  // The renderer keeps working.
  EXPECT_TRUE(Eval("QOR_native.initialize(); true")->GetBoolValue());
}

TEST_F(TriggerRenderDelegateTest, AddLogAppenderNeedsExactlyTwoSlots) {
  // Earlier lines may already be pending, so the test looks for a change in the count and not for
  // zero.
  const size_t before = PendingLineCount();
  EXPECT_FALSE(Deliver(qor::messages::kAddLogAppender, {"info"}));
  EXPECT_FALSE(Deliver(qor::messages::kAddLogAppender, {"info", "a", "b"}));
  EXPECT_EQ(before, PendingLineCount());

  EXPECT_TRUE(Deliver(qor::messages::kAddLogAppender,
                      {"warn", "peer line from the browser process"}));
  auto pending =
      log4cxx::LogProxyAppender::FindRootAppender()->getPendingLines();
  // back() needs at least one element, so an empty list must stop the test here.
  ASSERT_FALSE(pending.empty());
  EXPECT_EQ("warn", pending.back().first);
  EXPECT_EQ("peer line from the browser process", pending.back().second);
}

TEST_F(TriggerRenderDelegateTest, OtherMessagesAreNotHandled) {
  const char* names[] = {qor::messages::kGetQORConfiguration,
                         "setqorconfiguration",
                         "SETQORCONFIGURATION",
                         "addlogappender",
                         "event",
                         "quit",
                         ""};
  for (const char* name : names) {
    SCOPED_TRACE(name);
    // One slot and two slots are the counts the handled messages accept, so the refusal must come
    // from the name and not from the slot count.
    EXPECT_FALSE(Deliver(name, {"{}"}));
    EXPECT_FALSE(Deliver(name, {"info", "line"}));
  }
}

TEST(CreateRenderDelegatesTest, AddsOneTriggerRenderDelegate) {
  client::ClientAppRenderer::DelegateSet delegates;
  custom_delegates::CreateRenderDelegates(delegates);
  // Dereferencing begin() below needs an element, hence the assertion.
  ASSERT_EQ(1u, delegates.size());
  CefRefPtr<client::ClientAppRenderer::Delegate> delegate = *delegates.begin();
  // Called without a browser or frame: an unknown name and a null message must both be turned down
  // before either is used.
  EXPECT_FALSE(delegate->OnProcessMessageReceived(
      nullptr, nullptr, PID_BROWSER, CefProcessMessage::Create("other")));
  EXPECT_FALSE(delegate->OnProcessMessageReceived(nullptr, nullptr, PID_BROWSER,
                                                  nullptr));
}

}  // namespace
}  // namespace bridge_test
