// Fuzzes what a page can do to native code: the input is decoded into a
// script of calls on QOR_native members (the real ones, near misses and
// names it does not have) with arguments of every JavaScript kind (numbers,
// strings with any UTF-16 code unit, nested arrays, objects, event holders,
// functions, dates, null, undefined, objects whose accessors throw, ...),
// under a receiver that behaves, throws, is missing or calls back into the
// bridge. The script runs in the main frame or in a sub-frame of the
// in-process renderer with the bridge's delegates. Every call is wrapped in
// try/catch: the whole script must complete (nothing escapes, nothing
// crashes), and afterwards a string still makes the round trip through
// bounce unchanged.
#include <fuzzer/FuzzedDataProvider.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <iterator>
#include <string>

#include "testing/renderer_test_host.h"
#include "tests/support/bridge_renderer_app.h"
#include "tests/support/scratch_install.h"

namespace {

// Members of QOR_native, then names it does not have (the native functions
// themselves are reachable only inside the extension).
const char* const kMembers[] = {"emit",
                                "bounce",
                                "sendEvent",
                                "quit",
                                "getPlatformInfo",
                                "parseSecurityDetails",
                                "addReadinessTests",
                                "getSavedReadiness",
                                "initialize",
                                "isInitialized",
                                "Emit",
                                "castle",
                                "onEvent",
                                "toString",
                                "constructor",
                                "__proto__",
                                "hasOwnProperty",
                                "missing"};

const char* const kEventNames[] = {"ComputerDetailsRequest",
                                   "SecurityDetails",
                                   "addReadinessTests",
                                   "getSavedReadiness",
                                   "UpdateConfig",
                                   "DoSendLogs",
                                   "bounce",
                                   "LogMessage",
                                   "StudentLoggedIn",
                                   "computerdetailsrequest",
                                   ""};

// Values that need script to make, and texts the native side parses.
const char* const kSpecialValues[] = {
    "'{\"config\":{\"schoolName\":\"Fuzz School\"}}'",
    "'{\"ValidURLPrefix\":[\"https://a.example/\",\"http://b.example:8/x\"]}'",
    "'{\"AllowAltTab\":\"true\",\"secret\":\"s\"}'",
    "'[{\"id\":1,\"testName\":\"a\"},{\"id\":2}]'",
    "'{}'",
    "'[]'",
    "'not json'",
    "'{\"config\":[1,2]}'",
    "[{id: 1}, {id: 2, order: 'x'}]",
    "Symbol('s')",
    "1n",
    "new Proxy({}, {get: function() { throw new Error('proxy'); }})",
    "({get event() { throw new Error('getter'); }})",
    "({get payload() { throw new Error('getter'); }, event: 'Other'})",
    "({toString: function() { throw new Error('toString'); }})",
    "({valueOf: function() { throw new Error('valueOf'); }})",
    "Object.create(null)",
    "[1, , 3]",
    "new Array(7)",
    "new Uint8Array(4)",
    "new String('boxed')",
    "new Number(3)",
    "2147483647",
    "2147483648",
    "-2147483649",
    "9007199254740993",
    "-0",
    "NaN",
    "Infinity",
    "'x'.repeat(70000)",
    "'\\u2028\\u2029</script>'",
    "'\\ud800'",
    "'\\udc00\\ud800'",
    "function() { return 1; }",
    "function() { throw new Error('callback'); }",
    "(function() { return arguments; })(1, 2)",
    "new Error('e')",
    "/re/g",
    "new Date(NaN)",
    "new Date(8.64e15)",
    "new Date(-8.64e15)",
    "globalThis",
    "QOR_native",
    "QOR",
};

// Receivers the page may have: normal, throwing, half missing, absent, one
// that calls back into the bridge (bounded), one that replaces itself.
const char* const kReceivers[] = {
    "QOR = {eventBridge: {receiver: {register: function(c) { this.d = c; },"
    " emit: function(e, p) { last = [e, p]; }}}};",
    "QOR = {eventBridge: {receiver: {register: function(c) { this.d = c; },"
    " emit: function(e, p) { last = [e, p]; throw new Error('receiver'); }}}};",
    "QOR = {eventBridge: {receiver: {register: 5, emit: 'no'}}};",
    "QOR = {eventBridge: {}};",
    "QOR = undefined;",
    "QOR = {eventBridge: {receiver: {register: function(c) { this.d = c; },"
    " emit: function(e, p) { last = [e, p];"
    " if (depth < 3) { ++depth; try { QOR_native.bounce(String(p) + 'x');"
    " QOR_native.emit({event: 'Reentered', payload: depth}); }"
    " finally { --depth; } } }}}};",
    "QOR = {eventBridge: {receiver: {register: function(c) { this.d = c; },"
    " emit: function(e, p) { last = [e, p]; QOR = 7; }}}};",
};

const char kNormalReceiver[] =
    "QOR = {eventBridge: {receiver: {register: function(c) { this.d = c; },"
    " emit: function(e, p) { last = [e, p]; }}}};";

// The script's result when every statement ran.
const char kDone[] = "page script done";

struct World {
  cef_runtime::testing::RendererTestHost* host = nullptr;
  CefRefPtr<CefBrowser> browser;
  CefRefPtr<CefFrame> main;
  CefRefPtr<CefFrame> child;
};

World& GetWorld() {
  static World world;
  return world;
}

// A JavaScript string literal holding the code units taken from the input.
std::string StringLiteral(FuzzedDataProvider& data, size_t max_units) {
  const size_t units = data.ConsumeIntegralInRange<size_t>(0, max_units);
  std::string literal = "\"";
  for (size_t i = 0; i < units && data.remaining_bytes() > 0; ++i) {
    const bool wide = data.ConsumeBool();
    const unsigned unit = wide ? data.ConsumeIntegral<uint16_t>()
                               : data.ConsumeIntegral<uint8_t>();
    char escape[8];
    std::snprintf(escape, sizeof(escape), "\\u%04x", unit);
    literal += escape;
  }
  return literal + "\"";
}

std::string NumberLiteral(double value) {
  if (std::isnan(value))
    return "NaN";
  if (std::isinf(value))
    return value > 0 ? "Infinity" : "-Infinity";
  char text[40];
  std::snprintf(text, sizeof(text), "%.17g", value);
  // Parenthesised: a negative number may follow a member access.
  return std::string("(") + (std::signbit(value) && value == 0 ? "-0" : text) +
         ")";
}

std::string Value(FuzzedDataProvider& data, int depth);

std::string Members(FuzzedDataProvider& data, int depth) {
  std::string text;
  const int members = data.ConsumeIntegralInRange<int>(0, depth > 0 ? 3 : 0);
  for (int i = 0; i < members; ++i) {
    text +=
        (i ? "," : "") + StringLiteral(data, 6) + ":" + Value(data, depth - 1);
  }
  return text;
}

std::string Value(FuzzedDataProvider& data, int depth) {
  switch (data.ConsumeIntegralInRange<int>(0, 13)) {
    case 0:
      return NumberLiteral(data.ConsumeIntegral<int32_t>());
    case 1:
      return NumberLiteral(data.ConsumeFloatingPoint<double>());
    case 2:
    case 3:
      return StringLiteral(data, 48);
    case 4:
      return data.ConsumeBool() ? "true" : "false";
    case 5:
      return "null";
    case 6:
      return "undefined";
    case 7: {
      // Nested arrays of bounded depth (see the note on cycles below).
      std::string text = "[";
      const int length = data.ConsumeIntegralInRange<int>(0, depth > 0 ? 4 : 0);
      for (int i = 0; i < length; ++i)
        text += (i ? "," : "") + Value(data, depth - 1);
      return text + "]";
    }
    case 8:
      return "({" + Members(data, depth) + "})";
    case 9: {
      // An event holder as the page's receiver passes it to emit.
      const size_t pick =
          data.ConsumeIntegralInRange<size_t>(0, std::size(kEventNames));
      const std::string event =
          pick < std::size(kEventNames)
              ? std::string("\"") + kEventNames[pick] + "\""
              : Value(data, depth - 1);
      return "({event:" + event +
             (data.ConsumeBool() ? ",payload:" + Value(data, depth - 1) : "") +
             "})";
    }
    case 10:
      return "new Date(" + NumberLiteral(data.ConsumeFloatingPoint<double>()) +
             ")";
    case 11:
      return "function() { return " + Value(data, 0) + "; }";
    default:
      return kSpecialValues[data.ConsumeIntegralInRange<size_t>(
          0, std::size(kSpecialValues) - 1)];
  }
}

// Self-containing arrays and arrays nested thousands deep are not made:
// v8util::SetList copies arrays recursively without a bound, so they
// overflow the stack (the fault tests hold a disabled test for it).
std::string Script(FuzzedDataProvider& data) {
  std::string script =
      "var last = null; var depth = 0;" +
      std::string(kReceivers[data.ConsumeIntegralInRange<size_t>(
          0, std::size(kReceivers) - 1)]) +
      "(function() {";
  const int calls = data.ConsumeIntegralInRange<int>(1, 24);
  for (int call = 0; call < calls && data.remaining_bytes() > 0; ++call) {
    const size_t pick =
        data.ConsumeIntegralInRange<size_t>(0, std::size(kMembers));
    const std::string member = pick < std::size(kMembers)
                                   ? std::string("\"") + kMembers[pick] + "\""
                                   : StringLiteral(data, 12);
    std::string arguments;
    const int count = data.ConsumeIntegralInRange<int>(0, 3);
    for (int i = 0; i < count; ++i)
      arguments += (i ? "," : "") + Value(data, 3);
    // Calls through the member, through the receiver's registered
    // dispatcher and through a detached reference.
    std::string statement;
    switch (data.ConsumeIntegralInRange<int>(0, 3)) {
      case 0:
        statement =
            "QOR_native.initialize();"
            "QOR.eventBridge.receiver.d(" +
            arguments + ");";
        break;
      case 1:
        statement = "var f = QOR_native[" + member + "]; f(" + arguments + ");";
        break;
      default:
        statement = "QOR_native[" + member + "](" + arguments + ");";
        break;
    }
    script += "try {" + statement + "} catch (e) {}";
  }
  return script + "})(); \"" + kDone + "\"";
}

// Runs `code` in the frame's context; its result as text ("" on exception).
bool Run(CefRefPtr<CefFrame> frame,
         const std::string& code,
         std::string* result,
         std::string* error) {
  CefRefPtr<CefV8Context> context = frame->GetV8Context();
  CefRefPtr<CefV8Value> retval;
  CefRefPtr<CefV8Exception> exception;
  if (!context || !context->Eval(code, "fuzz://page", 1, retval, exception)) {
    *error = exception ? exception->GetMessage().ToString() : "no context";
    return false;
  }
  *result = retval && retval->IsString() ? retval->GetStringValue().ToString()
                                         : std::string();
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // Readiness checks write probe files into the installation: give them a
  // scratch one, removed when the run ends.
  // Without one the checks report a missing folder, which is fine.
  qor_test::UseScratchInstallUntilExit("qor-page-fuzz");
  World& world = GetWorld();
  world.host = new cef_runtime::testing::RendererTestHost(
      qor_test::MakeBridgeRendererApp());
  world.host->Start();
  world.browser = world.host->CreateBrowser();
  world.main =
      world.host->CreateFrame(world.browser, nullptr, "file:///fuzz.html");
  world.child = world.host->CreateFrame(world.browser, world.main,
                                        "file:///child.html", "child");
  if (!world.main || !world.child)
    abort();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
  World& world = GetWorld();
  FuzzedDataProvider data(bytes, size);
  CefRefPtr<CefFrame> frame = data.ConsumeBool() ? world.main : world.child;
  const std::string script = Script(data);

  std::string result;
  std::string error;
  if (!Run(frame, script, &result, &error) || result != kDone) {
    std::fprintf(stderr, "page script did not complete (%s):\n%s\n",
                 error.c_str(), script.c_str());
    abort();
  }

  // The bridge still works: an echo through native code arrives unchanged
  // in the main frame's receiver.
  const std::string check =
      std::string("var last = null; var depth = 0;") + kNormalReceiver +
      "QOR_native.bounce('round trip \\u00ff\\u2028\"\\'');"
      "last && last[0] === 'bounce' && last[1] === 'round trip \\u00ff\\u2028"
      "\"\\'' ? 'ok' : JSON.stringify(last);";
  if (!Run(world.main, check, &result, &error) || result != "ok") {
    std::fprintf(stderr, "bounce broken after the script (%s%s):\n%s\n",
                 error.c_str(), result.c_str(), script.c_str());
    abort();
  }
  world.host->ClearSentMessages();
  return 0;
}
