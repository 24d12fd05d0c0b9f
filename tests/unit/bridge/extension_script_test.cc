// The extension script in a page: its members, initialize/sendEvent, the
// emit dispatcher's fallbacks, and payloads raised back into the page
// arriving unchanged whatever characters they hold.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "bridge/script_literal.h"
#include "bridge/shared_app_code_js.h"
#include "bridge/trigger_handler.h"
#include "common/process_messages.h"
#include "tests/unit/bridge/bridge_test_host.h"

namespace bridge_test {
namespace {

class ExtensionScriptTest : public BridgeTest {};

// Reads the script from the source tree at run time, so QOR_SOURCE_DIR must still exist where the
// test runs. Binary mode keeps line endings as they are; a translated newline would make the texts
// differ.
TEST_F(ExtensionScriptTest, EmbeddedTextIsTheSourceFile) {
  std::ifstream file(
      std::string(QOR_SOURCE_DIR) + "/bridge/js/shared_app_code.js",
      std::ios::binary);
  ASSERT_TRUE(file);
  std::ostringstream content;
  content << file.rdbuf();
  // The sizes are compared first, which gives a short message when the embedded text is out of
  // date. The length is also passed to std::string below, so the comparison does not stop at a
  // NUL.
  EXPECT_EQ(content.str().size(), shared_app_code_js_len);
  EXPECT_EQ(content.str(),
            std::string(shared_app_code_js, shared_app_code_js_len));
}

// The names are compared as one JSON string, so their order counts too: adding, removing or
// reordering a member of QOR_native means changing kMembers.
TEST_F(ExtensionScriptTest, EveryFrameGetsExactlyTheMembers) {
  const char kMembers[] =
      "[\"emit\",\"bounce\",\"sendEvent\",\"quit\",\"getPlatformInfo\","
      "\"parseSecurityDetails\",\"addReadinessTests\",\"getSavedReadiness\","
      "\"initialize\"]";
  CefRefPtr<CefFrame> sub = AddSubFrame("file:///bridge/item.html");
  ASSERT_TRUE(sub);
  for (CefRefPtr<CefFrame> frame : {main_, sub}) {
    CefRefPtr<CefV8Value> keys =
        Eval(frame, "JSON.stringify(Object.keys(QOR_native))");
    ASSERT_TRUE(keys);
    EXPECT_EQ(kMembers, keys->GetStringValue().ToString());
    // SetUp gave the main frame a receiver but did not call initialize(), so the flag must be
    // missing there as well as in the bare sub-frame.
    EXPECT_FALSE(Eval(frame, "'isInitialized' in QOR_native")->GetBoolValue());
  }
  // The native functions are reachable only through the members.
  EXPECT_EQ("undefined", Eval("typeof onEvent")->GetStringValue().ToString());
  EXPECT_EQ("undefined", Eval("typeof castle")->GetStringValue().ToString());
}

// A sub-frame is used because SetUp already gave the main frame a complete receiver. The setups
// run one after another in the same context, each replacing the QOR left by the one before.
TEST_F(ExtensionScriptTest, InitializeRegistersOnceWhenTheReceiverExists) {
  CefRefPtr<CefFrame> sub = AddSubFrame("file:///bridge/item.html");
  ASSERT_TRUE(sub);
  // No receiver yet (no QOR, then incomplete ones): nothing happens.
  const char* setups[] = {
      "",
      "var QOR = 5;",
      "QOR = {};",
      "QOR = {eventBridge: {}};",
      "QOR = {eventBridge: {receiver: {}}};",
      "QOR = {eventBridge: {receiver: {register: 'not a function'}}};",
  };
  for (const char* setup : setups) {
    SCOPED_TRACE(setup);
    Eval(sub, std::string(setup) + "QOR_native.initialize();");
    EXPECT_FALSE(Eval(sub, "'isInitialized' in QOR_native")->GetBoolValue());
  }
  // Both calls find a complete receiver, so one registration shows that the second call adds
  // nothing. The earlier attempts must not have set the flag either, or the first call here would
  // register nothing.
  Eval(sub,
       "var registrations = [];"
       "QOR = {eventBridge: {receiver: {register: function(cb) {"
       "  registrations.push(cb); }}}};"
       "QOR_native.initialize(); QOR_native.initialize();");
  EXPECT_EQ(1, Eval(sub, "registrations.length")->GetIntValue());
  EXPECT_TRUE(
      Eval(sub, "registrations[0] === QOR_native.emit")->GetBoolValue());
  EXPECT_EQ(1, Eval(sub, "QOR_native.isInitialized")->GetIntValue());
}

TEST_F(ExtensionScriptTest, SendEventNeedsAReceiverFunction) {
  CefRefPtr<CefFrame> sub = AddSubFrame("file:///bridge/item.html");
  ASSERT_TRUE(sub);
  // No QOR, or QOR not an object: nothing happens, nothing is raised.
  EXPECT_TRUE(Eval(sub, "QOR_native.sendEvent('a', 'b')")->IsUndefined());
  EXPECT_TRUE(Eval(sub, "var QOR = 'text'; QOR_native.sendEvent('a', 'b')")
                  ->IsUndefined());
  // A QOR object without a receiver (or with a broken one) is not an error.
  const char* const shapes[] = {
      "{}",
      "null",
      "{eventBridge: {}}",
      "{eventBridge: null}",
      "{eventBridge: {receiver: null}}",
      "{eventBridge: {receiver: {}}}",
  };
  for (const char* shape : shapes) {
    SCOPED_TRACE(shape);
    // Eval returns the script's completion value: 'ok' when sendEvent returns normally, otherwise
    // the text of the error, which then appears in the failure message.
    EXPECT_EQ("ok", Eval(sub, std::string("QOR = ") + shape +
                                  "; try { QOR_native.sendEvent('a', 'b');"
                                  " 'ok' } catch (e) { String(e) }")
                        ->GetStringValue()
                        .ToString());
  }
  // The first event meets an emit that is a number and is dropped. After emit becomes a function
  // the second one arrives as 'a' + 'b', so the single entry "ab" also shows that the dropped
  // event was not kept for later.
  Eval(sub,
       "var got = []; QOR = {eventBridge: {receiver: {emit: 1}}};"
       "QOR_native.sendEvent('a', 'b');"
       "QOR.eventBridge.receiver.emit = function(e, p) { got.push(e + p); };"
       "QOR_native.sendEvent('a', 'b');");
  EXPECT_EQ("[\"ab\"]",
            Eval(sub, "JSON.stringify(got)")->GetStringValue().ToString());
}

TEST_F(ExtensionScriptTest, EmitComparesEventNamesLoosely) {
  Eval("QOR_native.initialize()");
  // The event is an object, not a string. A loose comparison converts it through toString() to
  // 'SecurityDetails', so it goes out as a security update; a strict comparison would not match
  // it.
  Eval(
      "registered[0]({event: {toString: function() {"
      "  return 'SecurityDetails'; }}, payload: '{\"bridgeLoose\": \"1\"}'})");
  EXPECT_EQ(1u, Sent(qor::messages::kSecurityUpdate).size());
  EXPECT_TRUE(Sent(qor::messages::kEvent).empty());
}

TEST_F(ExtensionScriptTest, ReadinessAnswersFallBackToThePayload) {
  Eval("QOR_native.initialize()");
  // Covers text that is not JSON, valid JSON that is no array (an object and a number), and an
  // empty payload. None holds a single quote, since each is pasted into a single-quoted script
  // literal below.
  const char* payloads[] = {"not json", "{\"a\": 1}", "5", ""};
  for (const char* payload : payloads) {
    SCOPED_TRACE(payload);
    // Emptied in each round, as the rounds share one receiver and each expects exactly one event.
    Eval("received = []");
    Eval(std::string("raise('addReadinessTests', '") + payload + "')");
    Json::Value received = Received();
    ASSERT_EQ(1u, received.size());
    EXPECT_EQ("addReadinessTests", received[0]["event"].asString());
    EXPECT_EQ(payload, received[0]["payload"].asString());
  }
}

// Payloads raised back into the page (bounce, and trigger from native code)
// reach the receiver exactly, whatever they contain.
TEST_F(ExtensionScriptTest, PayloadsReachTheReceiverUnchanged) {
  // The separator text is split before "end" because \xa9 would otherwise take the e as another
  // hex digit. The NUL payload states its length, 3 + 1 + 4 = 8, since a plain literal would end
  // at the NUL.
  const std::string payloads[] = {
      "it's",
      "say \"hi\"",
      "back\\slash \\x27 \\u2028",
      "tab\there",
      "line\nbreak\r\nand more",
      "separator\xe2\x80\xa8paragraph\xe2\x80\xa9"
      "end",
      "</script><script>globalThis.injected = 1</script>",
      "'); globalThis.injected = 1; ('",
      "\"); globalThis.injected = 1; (\"",
      std::string("nul\0byte", 8),
      "\x01\x1f\x7f"
      " control",
      "\xc3\xa9\xe4\xb8\xad\xf0\x9f\x98\x80 unicode",
      "<!-- -->",
      "${template} `backtick`",
  };
  CefRefPtr<CefFrame> sub = AddSubFrame("file:///bridge/item.html");
  ASSERT_TRUE(sub);
  CefRefPtr<CefV8Context> context = sub->GetV8Context();
  for (const std::string& payload : payloads) {
    SCOPED_TRACE(payload);
    Eval("received = []");
    // From native code, while a sub-frame's call is running...
    ASSERT_TRUE(context->Enter());
    CefRefPtr<TriggerHandler> handler = new TriggerHandler();
    // EXPECT is used between Enter and Exit so that a failed trigger still reaches Exit; the
    // renderer is shared with later tests, which must not start inside this context.
    EXPECT_TRUE(handler->trigger("bounce", payload));
    // ... and an event name with the same characters.
    EXPECT_TRUE(handler->trigger(payload, "x"));
    ASSERT_TRUE(context->Exit());
    // Received() reads the main frame, so two entries show that trigger delivers to the main page
    // even though the sub-frame's context was the one entered.
    Json::Value received = Received();
    ASSERT_EQ(2u, received.size());
    EXPECT_EQ("bounce", received[0]["event"].asString());
    EXPECT_EQ(payload, received[0]["payload"].asString());
    EXPECT_EQ(payload, received[1]["event"].asString());
    EXPECT_EQ("x", received[1]["payload"].asString());
    // Several payloads try to close the string or the script element and assign this variable. It
    // stays undefined only if they were treated as text, both as payload and as event name.
    EXPECT_TRUE(
        Eval("typeof globalThis.injected === 'undefined'")->GetBoolValue());
  }
}

TEST(ScriptLiteralTest, StatementShape) {
  // An empty payload leaves out the second argument altogether.
  EXPECT_EQ("QOR_native.sendEvent('bounce');",
            bridge::SendEventStatement("bounce", ""));
  // Traced by character: the quote in a'b becomes \x27, and the payload's backslash, double quote,
  // line feed, carriage return and tab become \x5c, \x22, \x0a, \x0d and \x09.
  EXPECT_EQ("QOR_native.sendEvent('a\\x27b','\\x5c\\x22\\x0a\\x0d\\x09');",
            bridge::SendEventStatement("a'b", "\\\"\n\r\t"));
  // The bytes e2 80 a8 and e2 80 a9 are U+2028 and U+2029. The next check uses e2 80 a7, which
  // shares their first two bytes, so the third byte has to be compared as well.
  EXPECT_EQ("\\x3c/script\\x3e\\u2028\\u2029",
            bridge::EscapeScriptLiteral("</script>\xe2\x80\xa8\xe2\x80\xa9"));
  // Other multi-byte characters pass through untouched.
  EXPECT_EQ("\xe2\x80\xa7\xc3\xa9",
            bridge::EscapeScriptLiteral("\xe2\x80\xa7\xc3\xa9"));
}

}  // namespace
}  // namespace bridge_test
