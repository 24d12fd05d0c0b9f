// Query routing between page script and the browser process. The renderer
// side installs window.cefQuery({request, persistent, onSuccess, onFailure})
// (returning a query id) and window.cefQueryCancel(id) in every context and
// carries the queries to the browser process; the browser side hands them to
// Handler objects, whose Callback answers travel back to the page.
//
// Usage: create one router of each side with the same config; forward the
// named callbacks of the render-process handler (renderer) and of the client
// and life-span handlers (browser) to the router's members of the same name.
#ifndef CEF_INCLUDE_WRAPPER_CEF_MESSAGE_ROUTER_H_
#define CEF_INCLUDE_WRAPPER_CEF_MESSAGE_ROUTER_H_

#include "include/cef_base.h"
#include "include/cef_browser.h"
#include "include/cef_frame.h"
#include "include/cef_process_message.h"
#include "include/cef_v8.h"

// Names shared by both sides of a router.
struct CefMessageRouterConfig {
  CefMessageRouterConfig()
      : js_query_function("cefQuery"), js_cancel_function("cefQueryCancel") {}

  // Page functions installed on window.
  CefString js_query_function;
  CefString js_cancel_function;
};

class CefMessageRouterBrowserSide : public virtual CefBaseRefCounted {
 public:
  // Answers one query. For a persistent query Success may be called many
  // times; otherwise the first Success or Failure ends the query.
  class Callback : public virtual CefBaseRefCounted {
   public:
    virtual void Success(const CefString& response) = 0;
    virtual void Failure(int error_code, const CefString& error_message) = 0;
  };

  // Serves queries; not reference counted (the owner removes it before
  // destroying it).
  class Handler {
   public:
    typedef CefMessageRouterBrowserSide::Callback Callback;

    // Returns true to take the query (and answer through `callback`, now or
    // later); false offers it to the next handler.
    virtual bool OnQuery(CefRefPtr<CefBrowser> /*browser*/,
                         CefRefPtr<CefFrame> /*frame*/,
                         int64 /*query_id*/,
                         const CefString& /*request*/,
                         bool /*persistent*/,
                         CefRefPtr<Callback> /*callback*/) {
      return false;
    }
    // A query this handler took was cancelled (by the page, a navigation or
    // the browser closing); its callback must no longer be used.
    virtual void OnQueryCanceled(CefRefPtr<CefBrowser> /*browser*/,
                                 CefRefPtr<CefFrame> /*frame*/,
                                 int64 /*query_id*/) {}
    virtual ~Handler() {}
  };

  static CefRefPtr<CefMessageRouterBrowserSide> Create(
      const CefMessageRouterConfig& config);

  // Adds `handler` first or last in the order; false if already added.
  virtual bool AddHandler(Handler* handler, bool first) = 0;
  // Removes `handler`, cancelling its pending queries.
  virtual bool RemoveHandler(Handler* handler) = 0;
  // Cancels the pending queries of `browser` (all browsers when null) that
  // belong to `handler` (all handlers when null).
  virtual void CancelPending(CefRefPtr<CefBrowser> browser,
                             Handler* handler) = 0;
  virtual int GetPendingCount(CefRefPtr<CefBrowser> browser,
                              Handler* handler) = 0;

  // Forwarded from the client's handlers.
  virtual void OnBeforeClose(CefRefPtr<CefBrowser> browser) = 0;
  virtual void OnRenderProcessTerminated(CefRefPtr<CefBrowser> browser) = 0;
  virtual void OnBeforeBrowse(CefRefPtr<CefBrowser> browser,
                              CefRefPtr<CefFrame> frame) = 0;
  // Returns true when `message` was the router's.
  virtual bool OnProcessMessageReceived(
      CefRefPtr<CefBrowser> browser,
      CefProcessId source_process,
      CefRefPtr<CefProcessMessage> message) = 0;
};

class CefMessageRouterRendererSide : public virtual CefBaseRefCounted {
 public:
  static CefRefPtr<CefMessageRouterRendererSide> Create(
      const CefMessageRouterConfig& config);

  // Pending queries of `browser` in `context` (every context when null).
  virtual int GetPendingCount(CefRefPtr<CefBrowser> browser,
                              CefRefPtr<CefV8Context> context) = 0;

  // Forwarded from the render-process handler.
  virtual void OnContextCreated(CefRefPtr<CefBrowser> browser,
                                CefRefPtr<CefFrame> frame,
                                CefRefPtr<CefV8Context> context) = 0;
  virtual void OnContextReleased(CefRefPtr<CefBrowser> browser,
                                 CefRefPtr<CefFrame> frame,
                                 CefRefPtr<CefV8Context> context) = 0;
  // Returns true when `message` was the router's.
  virtual bool OnProcessMessageReceived(
      CefRefPtr<CefBrowser> browser,
      CefProcessId source_process,
      CefRefPtr<CefProcessMessage> message) = 0;
};

#endif  // CEF_INCLUDE_WRAPPER_CEF_MESSAGE_ROUTER_H_
