/*
 * Runs the bridge tests against one in-process renderer shared by the whole test process, giving
 * each test its own browser and main frame. SetUp loads the receiver script and leaves the record
 * of sent messages empty; TearDown destroys the browser and empties the record again. The script
 * helpers go through Eval, which turns a script error into a test failure and a null result.
 * CallNative bypasses the page and executes a new TriggerHandler directly in the main frame's
 * context. Sent reads the shared record, so it covers every frame since the last clear.
 */
#include "tests/unit/bridge/bridge_test_host.h"

#include <memory>

#include "bridge/trigger_handler.h"
#include "tests/support/bridge_renderer_app.h"

namespace bridge_test {

cef_runtime::testing::RendererTestHost& Host() {
  // Lives until the process ends: V8 extensions stay registered for the
  // whole process, so one renderer serves every test of the binary.
  static cef_runtime::testing::RendererTestHost* host = [] {
    auto* h = new cef_runtime::testing::RendererTestHost(
        qor_test::MakeBridgeRendererApp());
    h->Start();
    return h;
  }();
  return *host;
}

// raise() calls registered[0], so QOR_native.initialize() must have registered a dispatcher in the
// same frame first. It checks arguments.length so that raise('x') builds an event with no payload
// property at all, unlike raise('x', undefined).
const char kReceiverScript[] = R"JS(
var received = [];
var registered = [];
var QOR = {
  eventBridge: {
    receiver: {
      register: function(callback) { registered.push(callback); },
      emit: function(event, payload) {
        received.push({event: event, payload: payload, type: typeof payload,
                       count: arguments.length,
                       args: Array.prototype.slice.call(arguments)});
      }
    }
  }
};
function raise(event, payload) {
  var holder = {event: event};
  if (arguments.length > 1) holder.payload = payload;
  return registered[0](holder);
}
)JS";

void BridgeTest::SetUp() {
  Host().ClearSentMessages();
  browser_ = Host().CreateBrowser();
  ASSERT_TRUE(browser_);
  main_ = Host().CreateFrame(browser_, nullptr, "file:///bridge/index.html");
  ASSERT_TRUE(main_);
  Eval(kReceiverScript);
  // Drops what creating the frame and running the script sent, such as the new context's request
  // for the configuration.
  Host().ClearSentMessages();
}

void BridgeTest::TearDown() {
  Host().DestroyBrowser(browser_);
  Host().ClearSentMessages();
}

CefRefPtr<CefFrame> BridgeTest::AddSubFrame(const std::string& url) {
  return Host().CreateFrame(browser_, main_, url);
}

CefRefPtr<CefV8Value> BridgeTest::Eval(CefRefPtr<CefFrame> frame,
                                       const std::string& code) {
  CefRefPtr<CefV8Context> context = frame->GetV8Context();
  if (!context) {
    // ADD_FAILURE marks the test failed but lets it run on; EvalJson and ThrownMessage check for
    // the null that follows.
    ADD_FAILURE() << "frame has no context";
    return nullptr;
  }
  CefRefPtr<CefV8Value> retval;
  CefRefPtr<CefV8Exception> exception;
  if (!context->Eval(code, frame->GetURL(), 1, retval, exception)) {
    ADD_FAILURE() << "script failed: "
                  << (exception ? exception->GetMessage().ToString()
                                : std::string("(no exception)"))
                  << "\n  in: " << code;
    return nullptr;
  }
  return retval;
}

Json::Value BridgeTest::EvalJson(CefRefPtr<CefFrame> frame,
                                 const std::string& expression) {
  CefRefPtr<CefV8Value> text =
      Eval(frame, "JSON.stringify(" + expression + ")");
  Json::Value parsed;
  // JSON.stringify gives undefined for a function or undefined, which is no string; the caller
  // then gets a null Json::Value.
  if (!text || !text->IsString())
    return parsed;
  Json::CharReaderBuilder builder;
  std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
  const std::string json = text->GetStringValue().ToString();
  std::string errors;
  if (!reader->parse(json.data(), json.data() + json.size(), &parsed,
                     &errors)) {
    ADD_FAILURE() << "not JSON: " << json;
  }
  return parsed;
}

std::string BridgeTest::ThrownMessage(CefRefPtr<CefFrame> frame,
                                      const std::string& code) {
  // The code runs inside a function, so its var declarations stay local to it. The added semicolon
  // lets callers leave out the last one. A thrown value without a message property reads as
  // "undefined".
  CefRefPtr<CefV8Value> result =
      Eval(frame, "(function() { try { " + code +
                      "; } catch (e) { return String(e.message); } "
                      "return '(no exception)'; })()");
  return result && result->IsString() ? result->GetStringValue().ToString()
                                      : std::string("(not a string)");
}

BridgeTest::NativeResult BridgeTest::CallNative(
    const std::string& name,
    const CefV8ValueList& arguments) {
  NativeResult result;
  CefRefPtr<CefV8Context> context = main_->GetV8Context();
  // EXPECT is used because ASSERT needs a function returning void. Execute gets a null object, so
  // the handler has no JavaScript "this" here.
  EXPECT_TRUE(context->Enter());
  CefRefPtr<TriggerHandler> handler = new TriggerHandler();
  CefString exception;
  result.handled =
      handler->Execute(name, nullptr, arguments, result.retval, exception);
  result.exception = exception.ToString();
  EXPECT_TRUE(context->Exit());
  return result;
}

std::vector<CefRefPtr<CefProcessMessage>> BridgeTest::Sent(
    const std::string& name) {
  std::vector<CefRefPtr<CefProcessMessage>> out;
  for (const auto& sent : Host().sent_messages()) {
    if (sent.message->GetName().ToString() == name)
      out.push_back(sent.message);
  }
  return out;
}

}  // namespace bridge_test
