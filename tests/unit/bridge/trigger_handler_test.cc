// TriggerHandler on the in-process renderer: argument transfer, the dispatch
// table and its failure ending, configuration from the page, quit, and
// events raised back into the page.
#include "bridge/trigger_handler.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "common/process_messages.h"
#include "config/qor_configuration.h"
#include "logging/log_proxy_appender.h"
#include "tests/support/log_capture.h"
#include "tests/unit/bridge/bridge_test_host.h"
#include "tests/unit/bridge/list_description.h"

namespace bridge_test {
namespace {

using qor_test::LogCapture;

constexpr char kLogger[] = "com.qor.sb.TriggerHandler";
// The exception text shared by the rejected calls in this file.
constexpr char kInvalid[] = "Invalid method arguments";

class TriggerHandlerTest : public BridgeTest {
 protected:
  // The elements of the script array |array_literal| as native arguments.
  CefV8ValueList Arguments(const std::string& array_literal) {
    CefV8ValueList out;
    CefRefPtr<CefV8Value> array = Eval(array_literal);
    // A literal that is not an array is reported as a failure and yields no arguments, so a typing
    // mistake in a case table does not go unnoticed as an empty call.
    if (!array || !array->IsArray()) {
      ADD_FAILURE() << "not an array: " << array_literal;
      return out;
    }
    for (int i = 0; i < array->GetArrayLength(); ++i)
      out.push_back(array->GetValue(i));
    return out;
  }
};

// copyArgsToMessage, seen through the "quit" message (quit forwards every
// argument without checking them).
struct TransferCase {
  const char* name;
  const char* arguments;  // script array literal
  const char* slots;      // DescribeList of the message's arguments
  // Positions of the top-level arguments expected to be logged as failed, in ascending order.
  // Elements inside an array are not counted.
  std::vector<int> failed_indices;
};

TEST_F(TriggerHandlerTest, CopiesArgumentsByTheirKind) {
  // An unsupported value at the top level leaves NULL and an ERROR line, but the same object
  // inside an array leaves only NULL. null and undefined also become NULL without an error. Whole
  // numbers stay INT as long as they fit 32 bits: 2147483647 is INT, while 2147483648, one more,
  // becomes DOUBLE.
  const TransferCase cases[] = {
      {"five kinds",
       "['text', 7, 2.5, true, null]",
       "STRING:text INT:7 DOUBLE:2.5 BOOL:1 NULL",
       {}},
      {"plain object", "[{a: 1}]", "NULL", {0}},
      {"nested arrays",
       "[[1, [2, 'x'], {a: 1}]]",
       "LIST(INT:1 LIST(INT:2 STRING:x) NULL)",
       {}},
      {"empty array", "[[]]", "LIST()", {}},
      {"32-bit edges",
       "[2147483647, -2147483648, 2147483648, -2147483649, 4294967296]",
       "INT:2147483647 INT:-2147483648 DOUBLE:2147483648 "
       "DOUBLE:-2147483649 DOUBLE:4294967296",
       {}},
      {"function, date, undefined",
       "[function() {}, new Date(0), undefined, 'after']",
       "NULL NULL NULL STRING:after",
       {0, 1}},
      {"false and empty text", "[false, '']", "BOOL:0 STRING:", {}},
      {"unicode",
       "['\\u00e9\\u4e2d\\ud83d\\ude00']",
       "STRING:\xc3\xa9\xe4\xb8\xad\xf0\x9f\x98\x80",
       {}},
  };
  for (const TransferCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Messages accumulate in the host, so each case starts from an empty list; otherwise the count
    // of one below would fail from the second case on. The capture is likewise created anew per
    // case.
    Host().ClearSentMessages();
    LogCapture log(kLogger);
    NativeResult result = CallNative("quit", Arguments(c.arguments));
    EXPECT_TRUE(result.handled);
    EXPECT_EQ("", result.exception);
    auto quits = Sent(qor::messages::kQuit);
    ASSERT_EQ(1u, quits.size());
    EXPECT_EQ(c.slots, DescribeList(quits[0]->GetArgumentList()));

    std::vector<std::string> errors = log.MessagesAt("ERROR");
    ASSERT_EQ(c.failed_indices.size(), errors.size());
    for (size_t i = 0; i < errors.size(); ++i) {
      // The prefix stops at "0x" because the digits after it are not predictable.
      const std::string prefix = "failed to xfer argument " +
                                 std::to_string(c.failed_indices[i]) + " = 0x";
      EXPECT_EQ(0u, errors[i].find(prefix)) << errors[i];
    }
  }
}

// Nesting depth of the lists in |list| (a flat list is 1).
int ListDepth(CefRefPtr<CefListValue> list) {
  // Starting from 0 makes a list without nested lists return 1, and each level of nesting adds
  // one: LIST(INT:1) inside a message gives 2.
  int deepest = 0;
  for (size_t i = 0; i < list->GetSize(); ++i) {
    if (list->GetType(i) == VTYPE_LIST)
      deepest = std::max(deepest, ListDepth(list->GetList(i)));
  }
  return deepest + 1;
}

TEST_F(TriggerHandlerTest, TransferOfArraysIsBounded) {
  // Arrays that would make the copy endless or overflow the stack: the copy
  // stops at its depth bound (the deeper lists are left out) or refuses an
  // array past its element budget; the message still goes out.
  struct Case {
    const char* name;
    const char* arguments;
    bool refused;  // the argument is left NULL with an ERROR line
  };
  // The three arrays strain different limits. The first holds itself twice, so the number of lists
  // doubles per level (2, 4, 8, ...) and never ends by itself. The second has a single branch but
  // would exhaust the stack of an unbounded recursion. The third is shallow and has no elements at
  // all, yet its length of 100,000,000 asks for that many slots.
  const Case cases[] = {
      {"contains itself",
       "(function() { var a = [1]; a.push(a, a); return [a, 'after']; })()",
       false},
      {"nested 100,000 deep",
       "(function() { var a = [7]; for (var i = 0; i < 100000; ++i) a = [a];"
       " return [a, 'after']; })()",
       false},
      {"sparse, huge length",
       "(function() { var a = []; a.length = 1e8; return [a, 'after']; })()",
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Host().ClearSentMessages();
    LogCapture log(kLogger);
    NativeResult result = CallNative("quit", Arguments(c.arguments));
    EXPECT_TRUE(result.handled);
    auto quits = Sent(qor::messages::kQuit);
    ASSERT_EQ(1u, quits.size());
    CefRefPtr<CefListValue> args = quits[0]->GetArgumentList();
    // The text in slot 1 shows that the transfer went on after the difficult argument, and that
    // slot 0 is kept even when its value is refused.
    ASSERT_EQ(2u, args->GetSize());
    EXPECT_EQ("after", args->GetString(1).ToString());
    // ListDepth counts the message's own argument list as 1, so 33 leaves room for 32 levels of
    // lists within the argument. A refused argument gives a depth of 1.
    EXPECT_LE(ListDepth(args), 33);
    // An array cut off at the depth bound still arrives as a list and logs no error; only the
    // refused one is NULL.
    EXPECT_EQ(c.refused ? VTYPE_NULL : VTYPE_LIST, args->GetType(0));
    EXPECT_EQ(c.refused ? 1u : 0u, log.MessagesAt("ERROR").size());
  }
}

TEST_F(TriggerHandlerTest, QuitSendsTheCodeAndLogsTheRequest) {
  LogCapture log(kLogger);
  // Goes through the page's own QOR_native.quit instead of the native function directly, so the
  // script member is covered as well.
  Eval("QOR_native.quit(3)");
  auto quits = Sent(qor::messages::kQuit);
  ASSERT_EQ(1u, quits.size());
  EXPECT_EQ("INT:3", DescribeList(quits[0]->GetArgumentList()));
  // Only the start of the line is compared, since it continues with a process-specific part.
  EXPECT_TRUE(log.HasLineStartingWith(
      "INFO", "handling command to quit message loop per orders in process "));
  EXPECT_TRUE(
      log.HasLineStartingWith("DEBUG", "Sending quit event, arglist size=1"));
  EXPECT_TRUE(log.HasLineStartingWith("DEBUG",
                                      "into execute of quit with arguments "
                                      "size 1"));
}

// Every rejected call: exception text, handled, nothing sent; only onEvent
// logs (its ERROR line plus one dump line per argument).
struct RejectCase {
  const char* name;
  const char* arguments;
  // The complete ERROR output in order; an empty list means that the call must not log any error.
  std::vector<std::string> errors;
};

TEST_F(TriggerHandlerTest, RejectedCallsTakeTheFailureEnding) {
  // For onEvent, both the count and the kinds matter: three arguments fail even when they are all
  // strings, and two fail when the name is not a string. The dump shows strings as they are and
  // anything else as "?", so [5, 'x'] gives "arg[0]?" and "arg[1]x". UpdateConfig without a
  // payload is rejected too, although DoSendLogs is accepted with its name alone.
  const RejectCase cases[] = {
      {"onEvent",
       "[]",
       {"Cannot understand this onEvent call with 0 arguments"}},
      {"onEvent",
       "['a', 'b', 'c']",
       {"Cannot understand this onEvent call with 3 arguments", "arg[0]a",
        "arg[1]b", "arg[2]c"}},
      {"onEvent",
       "[5, 'x']",
       {"Cannot understand this onEvent call with 2 arguments", "arg[0]?",
        "arg[1]x"}},
      {"onEvent",
       "[{}, 'x', null]",
       {"Cannot understand this onEvent call with 3 arguments", "arg[0]?",
        "arg[1]x", "arg[2]?"}},
      {"onEvent",
       "['UpdateConfig']",
       {"Cannot understand this onEvent call with 1 arguments",
        "arg[0]UpdateConfig"}},
      {"getPlatformInfo", "[{}, {}]", {}},
      {"getPlatformInfo", "['text']", {}},
      {"getPlatformInfo", "[]", {}},
      {"addReadinessTests", "[{}]", {}},
      {"addReadinessTests", "[[], []]", {}},
      {"addReadinessTests", "['[]']", {}},
      {"parseSecurityDetails", "[5]", {}},
      {"parseSecurityDetails", "['{}', '{}']", {}},
      {"parseSecurityDetails", "[]", {}},
      // Names are compared exactly.
      {"OnEvent", "['a', 'b']", {}},
      {"ONEVENT", "['a', 'b']", {}},
      {"Quit", "[0]", {}},
      {"Castle", "['x']", {}},
      {"getplatforminfo", "[{}]", {}},
      {"AddReadinessTests", "[[]]", {}},
      {"getSavedreadiness", "[]", {}},
      {"parsesecuritydetails", "['{}']", {}},
      {"emit", "[]", {}},
      {"", "[]", {}},
  };
  for (const RejectCase& c : cases) {
    // Several cases share a name, so the trace needs the arguments to tell them apart.
    SCOPED_TRACE(std::string(c.name) + " " + c.arguments);
    Host().ClearSentMessages();
    LogCapture log(kLogger);
    NativeResult result = CallNative(c.name, Arguments(c.arguments));
    // A rejected call still counts as handled: CEF throws the exception text into the calling
    // script only when Execute returns true.
    EXPECT_TRUE(result.handled);
    EXPECT_EQ(kInvalid, result.exception);
    EXPECT_FALSE(result.retval);
    EXPECT_TRUE(Host().sent_messages().empty());
    // Comparing whole vectors catches missing, additional and reordered lines alike.
    EXPECT_EQ(c.errors, log.MessagesAt("ERROR"));
  }
}

// The forwarded message has the event name in slot 0 and the payload in slot 1. An event raised
// without a payload still fills slot 1, with NULL, and arrays keep their nesting.
TEST_F(TriggerHandlerTest, ForwardsOtherEventsWithTwoSlots) {
  Eval("QOR_native.initialize()");
  Eval("raise('StudentLoggedIn', 'abc')");
  Eval("raise('NoPayload')");
  Eval("raise('ListPayload', [1, 'two', [3.5]])");
  auto events = Sent(qor::messages::kEvent);
  ASSERT_EQ(3u, events.size());
  EXPECT_EQ("STRING:StudentLoggedIn STRING:abc",
            DescribeList(events[0]->GetArgumentList()));
  EXPECT_EQ("STRING:NoPayload NULL",
            DescribeList(events[1]->GetArgumentList()));
  EXPECT_EQ("STRING:ListPayload LIST(INT:1 STRING:two LIST(DOUBLE:3.5))",
            DescribeList(events[2]->GetArgumentList()));
  // emit returns what onEvent returns: undefined.
  EXPECT_TRUE(Eval("raise('Other', 1)")->IsUndefined());
}

// The change callback records how many messages had been sent when the
// configuration changed, to prove the store is updated only once the
// browser process has been told.
size_t g_sent_when_changed = 999;
// Matches the plain function type of the callback, so the count has to go into a global. The two
// strings are not needed.
void RecordSentCount(std::string, std::string) {
  g_sent_when_changed = Host().sent_messages().size();
}

// A valid configuration travels two ways: its members go into the store of this process, and the
// original text goes unchanged to the browser process.
TEST_F(TriggerHandlerTest, UpdateConfigAppliesOnceSent) {
  QORConfiguration::get()->RegisterChangeCallback("bridgeUpdateKey",
                                                  &RecordSentCount);
  Eval("QOR_native.initialize()");
  Eval(
      "raise('UpdateConfig', '{\"bridgeUpdateKey\": \"v1\", "
      "\"createDate\": \"skipped\"}')");
  // The store outlives this test, so the callback is removed before the checks; later changes of
  // the key must not overwrite the recorded count.
  QORConfiguration::get()->RegisterChangeCallback("bridgeUpdateKey", nullptr);
  EXPECT_EQ("v1", QORConfiguration::get()->GetConfig("bridgeUpdateKey"));
  // "createDate" is kept out of the store, but the forwarded text below still contains it.
  EXPECT_EQ("", QORConfiguration::get()->GetConfig("createDate"));
  // One means that the event was already out when the store changed. Zero would mean that the
  // store was updated first, and the initial 999 that the callback never ran.
  EXPECT_EQ(1u, g_sent_when_changed);
  auto events = Sent(qor::messages::kEvent);
  ASSERT_EQ(1u, events.size());
  EXPECT_EQ(
      "STRING:UpdateConfig STRING:{\"bridgeUpdateKey\": \"v1\", "
      "\"createDate\": \"skipped\"}",
      DescribeList(events[0]->GetArgumentList()));
}

TEST_F(TriggerHandlerTest, RejectedConfigurationIsNeitherKeptNorForwarded) {
  Eval("QOR_native.initialize()");
  // Gives the store a known entry, so the check after the loop can tell that the rejected calls
  // left it alone.
  QORConfiguration::get()->SetStringConfig("bridgeRejectKey", "before");
  // These are script expressions, quotes included: text that is not JSON, JSON that is not an
  // object, an empty string, a number and no value. The first three are strings and fail on their
  // content, the last two on their type.
  const char* payloads[] = {"'not json'", "'[1, 2]'", "''", "5", "undefined"};
  for (const char* payload : payloads) {
    SCOPED_TRACE(payload);
    Host().ClearSentMessages();
    // Each payload takes both routes into the configuration, the raised event and the direct
    // native call, and must end in the same exception.
    EXPECT_EQ(kInvalid, ThrownMessage(std::string("raise('UpdateConfig', ") +
                                      payload + ")"));
    EXPECT_EQ(kInvalid,
              ThrownMessage(std::string("QOR_native.parseSecurityDetails(") +
                            payload + ")"));
    EXPECT_TRUE(Host().sent_messages().empty());
  }
  EXPECT_EQ("before", QORConfiguration::get()->GetConfig("bridgeRejectKey"));
  // Neither rejected security detail told the page they were taken over.
  for (const Json::Value& event : Received())
    EXPECT_NE("SecurityDetailsUIT", event["event"].asString());
}

// Configuration text the browser process cannot be told about (too large
// for the channel) or that the store cannot read (nested deeper than its
// reader allows): the call fails with an error, a WARN line says why, and
// neither the store nor the browser process changes.
TEST_F(TriggerHandlerTest, SecurityDetailsTooLargeOrTooDeepChangeNothing) {
  Eval("QOR_native.initialize()");
  QORConfiguration* config = QORConfiguration::get();
  // Both values are set to the opposite of what the texts below ask for, so that even a partly
  // applied configuration would be visible.
  config->setSecurity("AllowAltTab", false);
  config->SetStringConfig("httpsProxy", "");
  // 65 MB of text, more than a process message can carry whichever way it
  // is encoded.
  Eval(
      "var oversized = '{\"AllowAltTab\": \"true\", \"httpsProxy\": "
      "\"evil:3128\", \"pad\": \"' + 'x'.repeat(65 * 1024 * 1024) + "
      "'\"}';"
      "var deep = '{\"AllowAltTab\": \"true\", \"httpsProxy\": "
      "\"evil:3128\", \"n\": ' + '['.repeat(100000) + "
      "']'.repeat(100000) + '}';");
  // The sizes in the expected texts follow from the scripts. 65 * 1024 * 1024 is 68157440
  // characters, and the 61 around them make 68157501, hence the start "68157". The deep text has
  // 56 characters before the brackets, 200000 brackets and one closing brace, which makes 200057.
  struct Case {
    const char* code;
    const char* error_start;
    // Empty when the case makes no claim about a WARN line.
    const char* warning_start;
    // Expected number of refusals for this case alone; clearing the sent messages also restarts
    // the host's count.
    int refused_by_channel;
  } cases[] = {
      {"raise('SecurityDetails', oversized)",
       "Security details could not be sent to the browser process (68157",
       "Security details could not be sent to the browser process (", 1},
      {"raise('UpdateConfig', oversized)",
       "Event UpdateConfig could not be sent to the browser process (68157", "",
       1},
      {"QOR_native.parseSecurityDetails(deep)", kInvalid,
       "Configuration from the web application rejected (200057 bytes)", 0},
      {"raise('UpdateConfig', deep)", kInvalid,
       "Configuration from the web application rejected (200057 bytes)", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    // Needed per case because the refusal count is compared exactly, and each oversized text adds
    // one.
    Host().ClearSentMessages();
    LogCapture log(kLogger);
    const std::string thrown = ThrownMessage(c.code);
    // rfind with position 0 can match only at the beginning, so a mismatch does not lead to a
    // search through the message.
    EXPECT_EQ(0u, thrown.rfind(c.error_start, 0)) << thrown;
    if (*c.warning_start) {
      EXPECT_TRUE(log.HasLineStartingWith("WARN", c.warning_start))
          << ::testing::PrintToString(log.MessagesAt("WARN"))
          << ::testing::PrintToString(log.MessagesAt("ERROR"));
    }
    EXPECT_FALSE(config->getPermission("AllowAltTab"));
    EXPECT_EQ("", config->GetConfig("httpsProxy"));
    EXPECT_TRUE(Host().sent_messages().empty());
    // The oversized texts were refused by the channel, not dropped before.
    EXPECT_EQ(c.refused_by_channel, Host().refused_messages());
  }
  // The page was not told that security details were taken over.
  for (const Json::Value& event : Received())
    EXPECT_NE("SecurityDetailsUIT", event["event"].asString());
  // Drops the page's references to the two large strings, so their memory can be reclaimed before
  // the tests that follow.
  Eval("oversized = deep = null");
}

TEST_F(TriggerHandlerTest, SecurityDetailsApplyForwardAndConfirm) {
  Eval("QOR_native.initialize()");
  // The value is written "TRUE" and the permission is looked up in lower case below, so neither
  // the spelling of the value nor that of the name depends on case. The text has no single quotes,
  // which lets it sit inside a single-quoted script literal.
  const std::string text =
      "{\"bridgeSecurityKey\": \"s1\", \"AllowBridgeTest\": \"TRUE\"}";
  Eval("raise('SecurityDetails', '" + text + "')");
  EXPECT_EQ("s1", QORConfiguration::get()->GetConfig("bridgeSecurityKey"));
  EXPECT_TRUE(QORConfiguration::get()->getPermission("allowbridgetest"));
  auto updates = Sent(qor::messages::kSecurityUpdate);
  ASSERT_EQ(1u, updates.size());
  // Unlike a forwarded event, this message has only one slot, the text itself without an event
  // name.
  EXPECT_EQ("STRING:" + text, DescribeList(updates[0]->GetArgumentList()));
  Json::Value received = Received();
  ASSERT_EQ(1u, received.size());
  EXPECT_EQ("SecurityDetailsUIT", received[0]["event"].asString());
  EXPECT_TRUE(received[0]["payload"].isNull());
  // An object without members is valid input, and the native call reports success as true.
  EXPECT_EQ(true,
            Eval("QOR_native.parseSecurityDetails('{}')")->GetBoolValue());

  // A payload that is not a string reaches the caller as an exception.
  Host().ClearSentMessages();
  // The confirmation from the first part is still in the page's list and has to go before the
  // count of zero below can mean anything.
  Eval("received = []");
  EXPECT_EQ(kInvalid, ThrownMessage("raise('SecurityDetails', 17)"));
  EXPECT_TRUE(Host().sent_messages().empty());
  EXPECT_EQ(0u, Received().size());
}

TEST_F(TriggerHandlerTest, DoSendLogsWritesPendingLinesThenForwards) {
  Eval("var App = {attributes: {}}; QOR_native.initialize()");
  // Flush whatever earlier activity left pending.
  CallNative("onEvent", Arguments("['DoSendLogs']"));
  Eval("received = []");
  Host().ClearSentMessages();

  // Appended directly, without a logger, so level and text are known exactly. The trailing newline
  // is gone when the line reaches the page, while the quotes survive.
  log4cxx::LogProxyAppender::append("warn", "first \"quoted\" line\n");
  log4cxx::LogProxyAppender::append("info", "second line");
  NativeResult result = CallNative("onEvent", Arguments("['DoSendLogs']"));
  EXPECT_TRUE(result.handled);
  EXPECT_EQ("", result.exception);

  std::vector<std::string> lines;
  for (const Json::Value& event : Received()) {
    ASSERT_EQ("LogMessage", event["event"].asString());
    lines.push_back(event["args"][1].asString() + "|" +
                    event["args"][2].asString());
  }
  // A lower bound, because other lines may be logged during the call; the two appended ones must
  // come first and in order.
  ASSERT_GE(lines.size(), 2u);
  EXPECT_EQ("warn|first \"quoted\" line", lines[0]);
  EXPECT_EQ("info|second line", lines[1]);
  auto events = Sent(qor::messages::kEvent);
  ASSERT_EQ(1u, events.size());
  // The event is forwarded with its name alone, with no NULL slot for the missing payload.
  EXPECT_EQ("STRING:DoSendLogs", DescribeList(events[0]->GetArgumentList()));
}

TEST_F(TriggerHandlerTest, BounceEchoesStringsOnly) {
  Eval("QOR_native.bounce('hello')");
  Eval("QOR_native.bounce(42)");
  Eval("QOR_native.bounce()");
  Json::Value received = Received();
  ASSERT_EQ(3u, received.size());
  EXPECT_EQ("bounce", received[0]["event"].asString());
  EXPECT_EQ("hello", received[0]["payload"].asString());
  // The number and the missing argument look the same to the page: the event is still raised, but
  // its payload is undefined.
  for (int i = 1; i < 3; ++i) {
    EXPECT_EQ("bounce", received[i]["event"].asString());
    EXPECT_EQ("undefined", received[i]["type"].asString());
  }
  // The echo stays within the renderer.
  EXPECT_TRUE(Host().sent_messages().empty());
}

TEST_F(TriggerHandlerTest, TriggerLogsItsStatement) {
  LogCapture log(kLogger);
  // The apostrophe would end the single-quoted literal in the generated statement, so it is
  // written as \x27 there: it's becomes it\x27s.
  Eval("QOR_native.bounce(\"it's\")");
  EXPECT_TRUE(log.HasLineStartingWith("INFO", "In trigger aka emit(bounce)"));
  EXPECT_TRUE(log.HasLineStartingWith(
      "INFO", "About to execute QOR_native.sendEvent('bounce','it\\x27s');"));
  EXPECT_TRUE(log.HasLineStartingWith("DEBUG", "browser is 0x"));
  EXPECT_TRUE(log.HasLineStartingWith("DEBUG", "frame is 0x"));
}

TEST_F(TriggerHandlerTest, EventsFromASubFrameAreRaisedInTheMainFrame) {
  CefRefPtr<CefFrame> sub = AddSubFrame("file:///bridge/item.html");
  ASSERT_TRUE(sub);
  // The sub-frame gets a receiver of its own, so an event raised in the calling frame would be
  // recorded there instead of going unseen.
  Eval(sub,
       "var received = []; var QOR = {eventBridge: {receiver: {"
       "emit: function(e, p) { received.push(e); }}}};");
  Eval(sub, "QOR_native.bounce('from the item')");
  Json::Value received = Received();
  ASSERT_EQ(1u, received.size());
  EXPECT_EQ("from the item", received[0]["payload"].asString());
  // Together with the one event in the main page, this shows that the event was moved and not
  // raised in both frames.
  EXPECT_EQ(0u, EvalJson(sub, "received").size());
}

TEST_F(TriggerHandlerTest, WithoutAContextNothingIsSentOrApplied) {
  // Strings can be created without an entered V8 context, unlike arrays and objects, so the
  // arguments are made by hand here and not evaluated from a literal.
  CefV8ValueList event_args = {CefV8Value::CreateString("Outside"),
                               CefV8Value::CreateString("payload")};
  CefV8ValueList security_args = {
      CefV8Value::CreateString("{\"bridgeOutsideKey\": \"x\"}")};
  CefRefPtr<TriggerHandler> handler = new TriggerHandler();
  LogCapture log(kLogger);
  // Calls that would have to send something return false outside a context, while "castle" still
  // counts as handled. In both cases the exception stays empty, which sets this ending apart from
  // that of rejected arguments.
  struct {
    const char* name;
    const CefV8ValueList& arguments;
    bool handled;
  } cases[] = {
      {"onEvent", event_args, false},
      {"quit", event_args, false},
      {"parseSecurityDetails", security_args, false},
      {"castle", event_args, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CefRefPtr<CefV8Value> retval;
    CefString exception;
    EXPECT_EQ(c.handled, handler->Execute(c.name, nullptr, c.arguments, retval,
                                          exception));
    EXPECT_TRUE(exception.empty());
  }
  EXPECT_TRUE(Host().sent_messages().empty());
  EXPECT_EQ("", QORConfiguration::get()->GetConfig("bridgeOutsideKey"));
  // This line stems from the calls in the loop, since the direct trigger call comes only
  // afterwards.
  EXPECT_TRUE(log.HasLineStartingWith(
      "WARN", "No browser in the current context; event bounce not raised"));
  // trigger returns true even when there is no browser to raise the event in.
  EXPECT_TRUE(handler->trigger("bounce", "x"));
}

TEST_F(TriggerHandlerTest, FailedRegistrationIsLoggedAndKeepsNoReference) {
  // The renderer registered the extension at start; a second registration
  // under the same name is refused.
  LogCapture log(kLogger);
  CefRefPtr<TriggerHandler> handler = new TriggerHandler();
  handler->setup();
  // The whole list is compared, so the refusal must produce exactly one warning.
  EXPECT_EQ(std::vector<std::string>{"failed to register QOR_nativeClient"},
            log.MessagesAt("WARN"));
  EXPECT_TRUE(
      log.HasLineStartingWith("DEBUG", "Entering TriggerHandler::setup"));
  // The local pointer must be the sole owner after the refusal; one more reference would keep the
  // handler alive beyond this test.
  EXPECT_TRUE(handler->HasOneRef());
  // The registered extension still serves every new context.
  CefRefPtr<CefFrame> sub = AddSubFrame("file:///bridge/late.html");
  // A new frame brings a new context, and finding emit there shows that the refused attempt did
  // not disturb the first registration.
  ASSERT_TRUE(sub);
  EXPECT_EQ("function",
            Eval(sub, "typeof QOR_native.emit")->GetStringValue().ToString());
}

}  // namespace
}  // namespace bridge_test
