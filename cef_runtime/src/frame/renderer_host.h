// The renderer's core, shared by the renderer process and the in-process
// test host: it owns the browsers and frames, makes and releases frame
// contexts, runs script in frames and calls the application's
// CefRenderProcessHandler in the framework's order. What leaves the
// renderer (process messages, navigation requests) goes to a Delegate.
#ifndef CEF_RUNTIME_SRC_FRAME_RENDERER_HOST_H_
#define CEF_RUNTIME_SRC_FRAME_RENDERER_HOST_H_

#include <map>
#include <string>

#include "frame/renderer_browser.h"
#include "frame/renderer_frame.h"
#include "include/cef_app.h"
#include "include/cef_dom.h"
#include "include/cef_process_message.h"
#include "include/cef_render_process_handler.h"

namespace cef_runtime {

class RendererHost {
 public:
  class Delegate {
   public:
    virtual ~Delegate() = default;
    // A process message from `browser` to the browser process.
    virtual bool SendToBrowser(RendererBrowser* browser,
                               const CefRefPtr<CefProcessMessage>& message) = 0;
    // Page script asked `frame` to navigate (LoadURL) or its browser to
    // reload. The default does nothing.
    virtual void LoadUrl(RendererFrame* /*frame*/, const std::string& /*url*/) {
    }
    virtual void Reload(RendererBrowser* /*browser*/) {}
    // A context of `frame` was just made, before OnContextCreated: the place
    // to install the page's globals.
    virtual void OnContextMade(RendererFrame* /*frame*/) {}
    // The context of `frame` is about to be released (after
    // OnContextReleased).
    virtual void OnContextGone(RendererFrame* /*frame*/) {}
    // Runs `visitor` with the document of `frame`, if it has one.
    virtual void VisitDOM(RendererFrame* /*frame*/,
                          CefRefPtr<CefDOMVisitor> /*visitor*/) {}
    // A script error reached the top of `frame` (after OnUncaughtException).
    virtual void OnScriptError(RendererFrame* /*frame*/,
                               CefRefPtr<CefV8Exception> /*exception*/) {}
  };

  RendererHost(CefRefPtr<CefApp> app, Delegate* delegate);
  ~RendererHost();
  RendererHost(const RendererHost&) = delete;
  RendererHost& operator=(const RendererHost&) = delete;

  CefRefPtr<CefRenderProcessHandler> handler() const { return handler_; }
  Delegate* delegate() const { return delegate_; }

  // OnRenderThreadCreated(extra_info) then OnWebKitInitialized. Once.
  void Start(CefRefPtr<CefListValue> extra_info);
  bool started() const { return started_; }

  // Makes browser `id` and calls OnBrowserCreated; null if the id is taken.
  RendererBrowser* CreateBrowser(int id);
  RendererBrowser* FindBrowser(int id) const;
  // Releases every context of the browser, then OnBrowserDestroyed.
  void DestroyBrowser(int id);
  void DestroyAllBrowsers();

  // Adds a frame (the main frame when `parent` is null; it replaces nothing,
  // call RemoveFrames first on navigation).
  RendererFrame* AddFrame(RendererBrowser* browser,
                          RendererFrame* parent,
                          const std::string& name,
                          const std::string& url);
  // Releases the contexts of every frame of `browser` (sub-frames first) and
  // removes the frames.
  void RemoveFrames(RendererBrowser* browser);

  // Whether frame contexts are made for pages (from the page snapshot, with
  // the DOM library ready) rather than bare. Off by default.
  void set_page_contexts(bool page_contexts) { page_contexts_ = page_contexts; }

  // Makes the frame's context and calls OnContextCreated; false if V8
  // refused.
  bool CreateContext(RendererFrame* frame);
  // OnContextReleased, then the context is released.
  void ReleaseContext(RendererFrame* frame);

  // Runs script in the frame's context; an error goes to
  // OnUncaughtException. Returns true when the script ran without error.
  bool ExecuteJavaScript(RendererFrame* frame,
                         const CefString& code,
                         const CefString& script_url,
                         int start_line);
  // Reports an error caught outside ExecuteJavaScript (timers, events).
  void ReportUncaughtException(RendererFrame* frame,
                               CefRefPtr<CefV8Exception> exception,
                               CefRefPtr<CefV8StackTrace> stack_trace);

  // OnProcessMessageReceived(browser, PID_BROWSER, message).
  void VisitDOM(RendererFrame* frame, CefRefPtr<CefDOMVisitor> visitor) {
    delegate_->VisitDOM(frame, visitor);
  }
  bool DeliverProcessMessage(RendererBrowser* browser,
                             const CefRefPtr<CefProcessMessage>& message);
  // OnFocusedNodeChanged(browser, frame, node).
  void NotifyFocusedNodeChanged(RendererFrame* frame,
                                CefRefPtr<CefDOMNode> node);

  // Used by RendererBrowser/RendererFrame.
  bool SendToBrowser(RendererBrowser* browser,
                     const CefRefPtr<CefProcessMessage>& message);

 private:
  CefRefPtr<CefApp> app_;
  CefRefPtr<CefRenderProcessHandler> handler_;
  Delegate* delegate_;
  bool started_ = false;
  bool page_contexts_ = false;
  std::map<int, CefRefPtr<RendererBrowser>> browsers_;
};

}  // namespace cef_runtime

#endif  // CEF_RUNTIME_SRC_FRAME_RENDERER_HOST_H_
