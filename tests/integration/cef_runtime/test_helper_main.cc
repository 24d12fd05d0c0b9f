// Test helper for the runtime's integration tests: the sub-process
// executable the test browser starts. Its application adds a marker switch
// to every command line; in renderers it reports each V8 context to the
// browser, echoes messages back with their arguments, runs the renderer side
// of the message router and adds one cross-origin whitelist entry.
#include <cstdlib>
#include <string>

#include "include/cef_app.h"
#include "include/cef_origin_whitelist.h"
#include "include/cef_render_process_handler.h"
#include "include/cef_v8.h"
#include "include/wrapper/cef_message_router.h"
#include "tests/integration/cef_runtime/test_protocol.h"

namespace {

class TestHelperApp : public CefApp, public CefRenderProcessHandler {
 public:
  void OnBeforeCommandLineProcessing(
      const CefString& /*process_type*/,
      CefRefPtr<CefCommandLine> command_line) override {
    command_line->AppendSwitchWithValue(test_protocol::kMarkerSwitch,
                                        test_protocol::kMarkerValue);
  }

  CefRefPtr<CefRenderProcessHandler> GetRenderProcessHandler() override {
    return this;
  }

  void OnWebKitInitialized() override {
    router_ = CefMessageRouterRendererSide::Create(CefMessageRouterConfig());
    CefAddCrossOriginWhitelistEntry(test_protocol::kWhitelistSource,
                                    test_protocol::kWhitelistProtocol,
                                    test_protocol::kWhitelistDomain, true);
  }

  void OnContextCreated(CefRefPtr<CefBrowser> browser,
                        CefRefPtr<CefFrame> frame,
                        CefRefPtr<CefV8Context> context) override {
    if (router_)
      router_->OnContextCreated(browser, frame, context);
    CefRefPtr<CefProcessMessage> m =
        CefProcessMessage::Create(test_protocol::kContextCreated);
    m->GetArgumentList()->SetString(0, frame->GetURL());
    m->GetArgumentList()->SetBool(1, frame->IsMain());
    browser->SendProcessMessage(PID_BROWSER, m);
  }

  void OnContextReleased(CefRefPtr<CefBrowser> browser,
                         CefRefPtr<CefFrame> frame,
                         CefRefPtr<CefV8Context> context) override {
    if (router_)
      router_->OnContextReleased(browser, frame, context);
  }

  bool OnProcessMessageReceived(CefRefPtr<CefBrowser> browser,
                                CefProcessId source_process,
                                CefRefPtr<CefProcessMessage> message) override {
    if (router_ &&
        router_->OnProcessMessageReceived(browser, source_process, message)) {
      return true;
    }
    const std::string name = message->GetName().ToString();
    if (name == test_protocol::kEcho) {
      CefRefPtr<CefProcessMessage> reply =
          CefProcessMessage::Create(test_protocol::kEchoReply);
      CefRefPtr<CefListValue> in = message->GetArgumentList();
      CefRefPtr<CefListValue> out = reply->GetArgumentList();
      for (size_t i = 0; i < in->GetSize(); ++i)
        out->SetValue(i, in->GetValue(i));
      browser->SendProcessMessage(PID_BROWSER, reply);
      return true;
    }
    if (name == test_protocol::kCrash)
      std::abort();
    return false;
  }

 private:
  CefRefPtr<CefMessageRouterRendererSide> router_;
  IMPLEMENT_REFCOUNTING(TestHelperApp);
};

}  // namespace

int main(int argc, char** argv) {
  CefMainArgs main_args(argc, argv);
  CefRefPtr<CefApp> app = new TestHelperApp();
  return CefExecuteProcess(main_args, app, nullptr);
}
