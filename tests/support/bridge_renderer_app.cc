/*
 * Relays CEF renderer callbacks to a set of delegates filled at construction. CEF asks the app for
 * its render process handler and gets the same object back, then calls it as events occur. The two
 * setup events reach every delegate, while a message stops at the first that accepts it.
 */
#include "tests/support/bridge_renderer_app.h"

#include "app/client_app_renderer.h"
#include "bridge/custom_delegates.h"
#include "include/cef_render_process_handler.h"

namespace qor_test {

namespace {

class BridgeRendererApp : public CefApp, public CefRenderProcessHandler {
 public:
  BridgeRendererApp() { custom_delegates::CreateRenderDelegates(delegates_); }

  CefRefPtr<CefRenderProcessHandler> GetRenderProcessHandler() override {
    return this;
  }
  void OnWebKitInitialized() override {
    // No ClientAppRenderer exists here, so delegates receive null first and must not dereference
    // it.
    for (const auto& delegate : delegates_)
      delegate->OnWebKitInitialized(nullptr);
  }
  void OnContextCreated(CefRefPtr<CefBrowser> browser,
                        CefRefPtr<CefFrame> frame,
                        CefRefPtr<CefV8Context> context) override {
    for (const auto& delegate : delegates_)
      delegate->OnContextCreated(nullptr, browser, frame, context);
  }
  bool OnProcessMessageReceived(CefRefPtr<CefBrowser> browser,
                                CefProcessId source_process,
                                CefRefPtr<CefProcessMessage> message) override {
    for (const auto& delegate : delegates_) {
      if (delegate->OnProcessMessageReceived(nullptr, browser, source_process,
                                             message)) {
        return true;
      }
    }
    // Tells CEF the message went unhandled, which is also the result for an empty set.
    return false;
  }

 private:
  client::ClientAppRenderer::DelegateSet delegates_;
  IMPLEMENT_REFCOUNTING(BridgeRendererApp);
};

}  // namespace

CefRefPtr<CefApp> MakeBridgeRendererApp() {
  return new BridgeRendererApp();
}

}  // namespace qor_test
