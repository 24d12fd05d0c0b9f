// The render delegate that ties a renderer to the system's own logic: it
// installs the native bridge when WebKit starts, marks every new script
// context as the secure browser and asks the browser process for the
// configuration, and consumes the configuration and relayed log lines the
// browser process sends back.
#ifndef QOR_BRIDGE_CUSTOM_DELEGATES_H_
#define QOR_BRIDGE_CUSTOM_DELEGATES_H_

#include "app/client_app_renderer.h"
#include "include/cef_base.h"
#include "include/cef_browser.h"
#include "include/cef_frame.h"
#include "include/cef_process_message.h"
#include "include/cef_v8.h"

namespace custom_delegates {

// Adds this subsystem's render delegates (one TriggerRenderDelegate) to the
// renderer application's delegate set.
void CreateRenderDelegates(client::ClientAppRenderer::DelegateSet& delegates);

class TriggerRenderDelegate : public client::ClientAppRenderer::Delegate {
 public:
  TriggerRenderDelegate();
  ~TriggerRenderDelegate() override;

  // Makes sure the configuration store exists, gives it the cross-origin
  // handle (so "ValidURLPrefix" rebuilds this process's whitelist) and
  // registers the native extension "v8/QOR_nativeClient" (once per renderer
  // process).
  void OnWebKitInitialized(CefRefPtr<client::ClientAppRenderer> app) override;

  // Runs "navigator.isSecureBrowser = true;" in the frame and asks the
  // browser process for the configuration.
  void OnContextCreated(CefRefPtr<client::ClientAppRenderer> app,
                        CefRefPtr<CefBrowser> browser,
                        CefRefPtr<CefFrame> frame,
                        CefRefPtr<CefV8Context> context) override;

  // Cancels a navigation to anything but http or https, and to a local file
  // from a page that is not itself a local file (logged as a WARN line).
  bool OnBeforeNavigation(CefRefPtr<client::ClientAppRenderer> app,
                          CefRefPtr<CefBrowser> browser,
                          CefRefPtr<CefFrame> frame,
                          CefRefPtr<CefRequest> request,
                          cef_navigation_type_t navigation_type,
                          bool is_redirect) override;

  // Handles "AddLogAppender" (exactly 2 slots) and "SetQORConfiguration"
  // (exactly 1 slot); every other message is left to the next delegate.
  bool OnProcessMessageReceived(CefRefPtr<client::ClientAppRenderer> app,
                                CefRefPtr<CefBrowser> browser,
                                CefProcessId source_process,
                                CefRefPtr<CefProcessMessage> message) override;

 private:
  IMPLEMENT_REFCOUNTING(TriggerRenderDelegate);
  DISALLOW_COPY_AND_ASSIGN(TriggerRenderDelegate);
};

}  // namespace custom_delegates

#endif  // QOR_BRIDGE_CUSTOM_DELEGATES_H_
