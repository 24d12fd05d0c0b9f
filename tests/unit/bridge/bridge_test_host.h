// Test fixture for the native bridge: one in-process renderer per test
// process running this subsystem's render delegates (so the extension is
// registered from OnWebKitInitialized exactly as in qor-helper), and
// per test a browser with a main frame whose page has an event receiver
// that records every event it gets.
#ifndef QOR_TESTS_UNIT_BRIDGE_BRIDGE_TEST_HOST_H_
#define QOR_TESTS_UNIT_BRIDGE_BRIDGE_TEST_HOST_H_

#include <gtest/gtest.h>
#include <json/json.h>

#include <string>
#include <vector>

#include "include/cef_browser.h"
#include "include/cef_frame.h"
#include "include/cef_process_message.h"
#include "include/cef_v8.h"
#include "testing/renderer_test_host.h"

namespace bridge_test {

// The process-wide renderer (started on first use, WebKit initialised, so
// the extension "v8/QOR_nativeClient" is registered).
cef_runtime::testing::RendererTestHost& Host();

// Script that gives a page the receiver the tests read back:
// `received` holds {event, payload, type, count, args} per emit() call,
// `registered` the dispatchers handed to register(), and
// raise(event[, payload]) raises an event through the first dispatcher.
extern const char kReceiverScript[];

class BridgeTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // A sub-frame of the test's browser (with its own context).
  CefRefPtr<CefFrame> AddSubFrame(const std::string& url);

  // Evaluates |code| in |frame|'s context; a script error fails the test and
  // gives null.
  CefRefPtr<CefV8Value> Eval(CefRefPtr<CefFrame> frame,
                             const std::string& code);
  CefRefPtr<CefV8Value> Eval(const std::string& code) {
    return Eval(main_, code);
  }
  // JSON.stringify(expression) evaluated in |frame|, parsed back.
  Json::Value EvalJson(CefRefPtr<CefFrame> frame,
                       const std::string& expression);
  Json::Value EvalJson(const std::string& expression) {
    return EvalJson(main_, expression);
  }
  // The message of the exception |code| throws in the main frame, or
  // "(no exception)".
  std::string ThrownMessage(const std::string& code) {
    return ThrownMessage(main_, code);
  }
  // The same in |frame|.
  std::string ThrownMessage(CefRefPtr<CefFrame> frame, const std::string& code);

  // Runs the native function |name| of a fresh TriggerHandler with
  // |arguments| while the main frame's context is entered.
  struct NativeResult {
    bool handled = false;
    std::string exception;
    CefRefPtr<CefV8Value> retval;
  };
  NativeResult CallNative(const std::string& name,
                          const CefV8ValueList& arguments);

  // What the page's receiver got: array of {event, payload, type, count}.
  Json::Value Received() { return EvalJson("received"); }

  // Messages the renderer sent to the browser process named |name|.
  std::vector<CefRefPtr<CefProcessMessage>> Sent(const std::string& name);

  CefRefPtr<CefBrowser> browser_;
  CefRefPtr<CefFrame> main_;
};

}  // namespace bridge_test

#endif  // QOR_TESTS_UNIT_BRIDGE_BRIDGE_TEST_HOST_H_
