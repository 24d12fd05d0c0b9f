// The in-process renderer host: handler callbacks in the framework's order,
// the frame tree, script errors, process messages both ways.
#include "include/cef_app.h"
#include "include/cef_render_process_handler.h"
#include "tests/unit/cef_runtime_v8/test_support.h"

namespace cef_runtime_v8_test {
namespace {

// Drives an in-process renderer host through its life and checks what an application can observe.
// The app is its own render process handler, and its callbacks append short strings to one vector,
// so the first test can compare the whole order at once. The second test runs the host with no app
// and queries frames and browser directly. The third delivers messages to the handler and reads
// back what it sent. A host is started before browsers are created, and a browser exists before
// its frames.
class RecordingApp : public CefApp, public CefRenderProcessHandler {
 public:
  CefRefPtr<CefRenderProcessHandler> GetRenderProcessHandler() override {
    return this;
  }
  void OnRenderThreadCreated(CefRefPtr<CefListValue> extra_info) override {
    // Only the list's size is logged: the test passes a list with one entry, so the event reads
    // "thread:1".
    events.push_back("thread:" + std::to_string(extra_info->GetSize()));
  }
  void OnWebKitInitialized() override { events.push_back("webkit"); }
  void OnBrowserCreated(CefRefPtr<CefBrowser> browser) override {
    events.push_back("browser+" + std::to_string(browser->GetIdentifier()));
  }
  void OnBrowserDestroyed(CefRefPtr<CefBrowser> browser) override {
    events.push_back("browser-" + std::to_string(browser->GetIdentifier()));
  }
  void OnContextCreated(CefRefPtr<CefBrowser> browser,
                        CefRefPtr<CefFrame> frame,
                        CefRefPtr<CefV8Context> context) override {
    EXPECT_TRUE(context->IsValid());
    // Identifiers are compared, not pointers, so the check holds even if the two are separate
    // wrapper objects for one frame.
    EXPECT_TRUE(context->GetFrame()->GetIdentifier() == frame->GetIdentifier());
    EXPECT_EQ(browser->GetIdentifier(), context->GetBrowser()->GetIdentifier());
    // What is set up here is there for the page.
    frame->ExecuteJavaScript(
        "window.marker = '" + frame->GetURL().ToString() + "';",
        frame->GetURL(), 0);
    // The frame's URL labels the event. A frame created with the URL "sub" and the name "child" is
    // therefore logged as "context+sub".
    events.push_back("context+" + frame->GetURL().ToString());
  }
  void OnContextReleased(CefRefPtr<CefBrowser> /*browser*/,
                         CefRefPtr<CefFrame> frame,
                         CefRefPtr<CefV8Context> context) override {
    // The context is still usable while it is being released.
    CefRefPtr<CefV8Value> marker = context->GetGlobal()->GetValue("marker");
    // Reads back the marker that OnContextCreated stored, so "context-sub=sub" shows that the
    // script ran in this very context and that its globals can still be read. A null value is
    // logged as "?" instead of being dereferenced.
    events.push_back("context-" + frame->GetURL().ToString() + "=" +
                     (marker ? marker->GetStringValue().ToString() : "?"));
  }
  void OnUncaughtException(CefRefPtr<CefBrowser> /*browser*/,
                           CefRefPtr<CefFrame> frame,
                           CefRefPtr<CefV8Context> /*context*/,
                           CefRefPtr<CefV8Exception> exception,
                           CefRefPtr<CefV8StackTrace> stack_trace) override {
    // The parts are URL, message, line and stack depth. A missing stack trace is logged as -1,
    // which keeps it apart from a trace with zero frames.
    events.push_back(
        "error@" + frame->GetURL().ToString() + ":" +
        exception->GetMessage().ToString() + ":" +
        std::to_string(exception->GetLineNumber()) + ":" +
        std::to_string(stack_trace ? stack_trace->GetFrameCount() : -1));
  }
  void OnFocusedNodeChanged(CefRefPtr<CefBrowser> /*browser*/,
                            CefRefPtr<CefFrame> /*frame*/,
                            CefRefPtr<CefDOMNode> node) override {
    // A null node means that nothing has the focus any more.
    events.push_back(node ? "focus" : "focus:none");
  }
  bool OnProcessMessageReceived(CefRefPtr<CefBrowser> browser,
                                CefProcessId source_process,
                                CefRefPtr<CefProcessMessage> message) override {
    EXPECT_EQ(PID_BROWSER, source_process);
    // Logged before the name is tested, so messages that the handler declines are recorded too.
    events.push_back("message:" + message->GetName().ToString());
    // False reports the message as not handled, and DeliverProcessMessage passes that result on to
    // its caller.
    if (message->GetName() != "ping")
      return false;
    CefRefPtr<CefProcessMessage> pong = CefProcessMessage::Create("pong");
    pong->GetArgumentList()->SetInt(0, 7);
    // The reply is sent while the ping is still being delivered, so it is already in the host's
    // sent_messages when DeliverProcessMessage returns.
    browser->SendProcessMessage(PID_BROWSER, pong);
    return true;
  }

  std::vector<std::string> events;
  IMPLEMENT_REFCOUNTING(RecordingApp);
};

TEST(RendererTestHostTest, CallsTheHandlerInTheFrameworkOrder) {
  // Declared outside the inner block because its events are read after the host is gone.
  CefRefPtr<RecordingApp> app = new RecordingApp();
  {
    // The block ends the host's life before the comparison, so a callback made during its
    // destruction would show up as an extra event.
    cef_runtime::testing::RendererTestHost host(app.get());
    CefRefPtr<CefListValue> extra = CefListValue::Create();
    extra->SetString(0, "x");
    host.Start(extra);
    CefRefPtr<CefBrowser> browser = host.CreateBrowser();
    // A null parent makes this the main frame; the sub-frame below names it as its parent.
    CefRefPtr<CefFrame> main = host.CreateFrame(browser, nullptr, "main");
    CefRefPtr<CefFrame> sub = host.CreateFrame(browser, main, "sub", "child");
    main->ExecuteJavaScript("function f() {\n  nope();\n}\nf();", "main.js", 1);
    // Expected as a release followed by a creation. The handler sets the marker again in the new
    // context, which is why the second release also reads "sub".
    host.RecreateContext(sub);  // a reload of the sub-frame
    // Contexts go before the browser, the child's before its parent's: "context-sub",
    // "context-main", then "browser-1".
    host.DestroyBrowser(browser);
  }
  EXPECT_EQ(
      (std::vector<std::string>{
          "thread:1", "webkit", "browser+1", "context+main", "context+sub",
          "error@main:Uncaught ReferenceError: nope is not defined:2:2",
          "context-sub=sub", "context+sub", "context-sub=sub",
          "context-main=main", "browser-1"}),
      app->events);
}

TEST(RendererTestHostTest, FrameTreeAndBrowserQueries) {
  // No app is given, so the host has to work without a handler to call.
  cef_runtime::testing::RendererTestHost host(nullptr);
  host.Start();
  CefRefPtr<CefBrowser> browser = host.CreateBrowser();
  CefRefPtr<CefFrame> main =
      host.CreateFrame(browser, nullptr, "file:///page.html");
  CefRefPtr<CefFrame> sub =
      host.CreateFrame(browser, main, "file:///item.html", "item");
  EXPECT_TRUE(main->IsMain());
  EXPECT_FALSE(sub->IsMain());
  EXPECT_FALSE(main->GetParent());
  // The parent link is checked by identifier, as are the lookups below by main frame, by
  // identifier and by the name "item".
  EXPECT_EQ(main->GetIdentifier(), sub->GetParent()->GetIdentifier());
  EXPECT_NE(main->GetIdentifier(), sub->GetIdentifier());
  EXPECT_EQ(main->GetIdentifier(), browser->GetMainFrame()->GetIdentifier());
  EXPECT_EQ(sub->GetIdentifier(),
            browser->GetFrame(sub->GetIdentifier())->GetIdentifier());
  EXPECT_EQ(sub->GetIdentifier(), browser->GetFrame("item")->GetIdentifier());
  EXPECT_EQ(2u, browser->GetFrameCount());
  EXPECT_EQ("file:///item.html", sub->GetURL().ToString());
  EXPECT_EQ(browser->GetIdentifier(), sub->GetBrowser()->GetIdentifier());
  EXPECT_TRUE(browser->HasDocument());
  // In CEF the browser host belongs to the browser process, so a renderer gets null here.
  EXPECT_FALSE(browser->GetHost());

  // Script runs in the frame it was given to.
  sub->ExecuteJavaScript("window.where = 'sub';", sub->GetURL(), 1);
  CefRefPtr<CefV8Value> where =
      sub->GetV8Context()->GetGlobal()->GetValue("where");
  EXPECT_EQ("sub", where->GetStringValue().ToString());
  // Each frame has its own global object, so a variable set in the sub-frame stays undefined in
  // the main frame.
  EXPECT_TRUE(
      main->GetV8Context()->GetGlobal()->GetValue("where")->IsUndefined());

  main->LoadURL("file:///next.html");
  browser->Reload();
  // The load request is only recorded by the host. One entry means that neither creating the
  // frames nor the reload was counted as a load.
  EXPECT_EQ((std::vector<std::string>{"file:///next.html"}),
            host.load_requests());
  EXPECT_EQ(1, host.reload_requests());

  host.DestroyBrowser(browser);
  // The test's references keep the frame objects alive after the browser is destroyed, so they can
  // still be asked: the main frame says it is invalid and the sub-frame has no context left.
  EXPECT_FALSE(main->IsValid());
  EXPECT_FALSE(sub->GetV8Context());
}

TEST(RendererTestHostTest, ProcessMessagesBothWays) {
  CefRefPtr<RecordingApp> app = new RecordingApp();
  cef_runtime::testing::RendererTestHost host(app.get());
  host.Start();
  CefRefPtr<CefBrowser> browser = host.CreateBrowser();
  EXPECT_TRUE(
      host.DeliverProcessMessage(browser, CefProcessMessage::Create("ping")));
  EXPECT_FALSE(
      host.DeliverProcessMessage(browser, CefProcessMessage::Create("other")));
  // An assert, because the next lines index element 0. Exactly one entry also shows that "other"
  // drew no reply.
  ASSERT_EQ(1u, host.sent_messages().size());
  EXPECT_EQ(browser->GetIdentifier(), host.sent_messages()[0].browser_id);
  EXPECT_EQ("pong", host.sent_messages()[0].message->GetName().ToString());
  EXPECT_EQ(7, host.sent_messages()[0].message->GetArgumentList()->GetInt(0));
  // Only the browser process is a valid target from a renderer.
  EXPECT_FALSE(browser->SendProcessMessage(PID_RENDERER,
                                           CefProcessMessage::Create("x")));
  // A null message is refused with false.
  EXPECT_FALSE(browser->SendProcessMessage(PID_BROWSER, nullptr));
  // Still the single pong, so refused sends leave no record.
  EXPECT_EQ(1u, host.sent_messages().size());

  // Creating the frame logs an event of its own, so the focus event is looked for at the back of
  // the vector and not at a fixed index.
  CefRefPtr<CefFrame> main = host.CreateFrame(browser, nullptr, "m");
  host.NotifyFocusedNodeChanged(main, nullptr);
  EXPECT_EQ("focus:none", app->events.back());
}

}  // namespace
}  // namespace cef_runtime_v8_test
