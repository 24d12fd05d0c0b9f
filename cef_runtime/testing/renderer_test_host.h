// A renderer in one process for unit tests: it runs an application's
// CefRenderProcessHandler callbacks in the framework's order, makes
// browsers and frames with real V8 contexts, runs script in them, delivers
// process messages and captures what the renderer sends to the browser.
//
//   cef_runtime::testing::RendererTestHost host(app);
//   host.Start();                                   // thread + WebKit
//   CefRefPtr<CefBrowser> browser = host.CreateBrowser();
//   CefRefPtr<CefFrame> main = host.CreateFrame(browser, nullptr, "file:///a");
//   main->ExecuteJavaScript("x = 1", main->GetURL(), 1);
//   host.DestroyBrowser(browser);
#ifndef CEF_RUNTIME_TESTING_RENDERER_TEST_HOST_H_
#define CEF_RUNTIME_TESTING_RENDERER_TEST_HOST_H_

#include <memory>
#include <string>
#include <vector>

#include "include/cef_app.h"
#include "include/cef_browser.h"
#include "include/cef_dom.h"
#include "include/cef_frame.h"
#include "include/cef_process_message.h"
#include "include/cef_v8.h"

namespace cef_runtime {
namespace testing {

// A process message the renderer sent towards the browser.
struct SentMessage {
  int browser_id;
  CefRefPtr<CefProcessMessage> message;
};

class RendererTestHost {
 public:
  // `app` may be null (no handler callbacks).
  explicit RendererTestHost(CefRefPtr<CefApp> app);
  // Destroys the remaining browsers (releasing their contexts).
  ~RendererTestHost();
  RendererTestHost(const RendererTestHost&) = delete;
  RendererTestHost& operator=(const RendererTestHost&) = delete;

  // OnRenderThreadCreated(extra_info or an empty list), OnWebKitInitialized.
  void Start(CefRefPtr<CefListValue> extra_info = nullptr);

  // A new browser (OnBrowserCreated); ids count up from 1 per host.
  CefRefPtr<CefBrowser> CreateBrowser();
  // Releases every context of the browser, then OnBrowserDestroyed.
  void DestroyBrowser(CefRefPtr<CefBrowser> browser);

  // Whether the frames made from now on get page contexts (made from the
  // page snapshot, with the DOM library ready, as a renderer's frames do)
  // rather than bare ones (the default).
  void set_page_contexts(bool page_contexts);

  // A frame of `browser` (the main frame when `parent` is null) with a new
  // context; OnContextCreated has run when this returns. Null on failure.
  CefRefPtr<CefFrame> CreateFrame(CefRefPtr<CefBrowser> browser,
                                  CefRefPtr<CefFrame> parent,
                                  const std::string& url,
                                  const std::string& name = std::string());
  // OnContextReleased and release of the frame's context (the frame stays).
  void ReleaseContext(CefRefPtr<CefFrame> frame);
  // A fresh context for the frame (releasing the old one first).
  bool RecreateContext(CefRefPtr<CefFrame> frame);

  // OnProcessMessageReceived(browser, PID_BROWSER, message); its result.
  bool DeliverProcessMessage(CefRefPtr<CefBrowser> browser,
                             CefRefPtr<CefProcessMessage> message);
  // OnFocusedNodeChanged(browser, frame, node).
  void NotifyFocusedNodeChanged(CefRefPtr<CefFrame> frame,
                                CefRefPtr<CefDOMNode> node);

  // Messages sent with CefBrowser::SendProcessMessage, oldest first. A
  // message the renderer's channel cannot carry (too large or too deep to
  // encode) is refused as in a renderer process: the send returns false and
  // only refused_messages() counts it.
  const std::vector<SentMessage>& sent_messages() const;
  int refused_messages() const;
  // Forgets the sent and the refused messages.
  void ClearSentMessages();
  // URLs asked for with CefFrame::LoadURL, and reload requests.
  const std::vector<std::string>& load_requests() const;
  int reload_requests() const;

  // Releases every context and destroys every browser.
  void Shutdown();

 private:
  class Impl;
  std::unique_ptr<Impl> impl_;
};

// Live CefV8Value wrappers in the process.
size_t LiveV8ValueCount();

// Runs full garbage collections until V8 has collected every unreachable
// object (and run the callbacks that free native data).
void CollectAllGarbage();

}  // namespace testing
}  // namespace cef_runtime

#endif  // CEF_RUNTIME_TESTING_RENDERER_TEST_HOST_H_
