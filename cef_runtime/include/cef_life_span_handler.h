// Browser-process callbacks about the life of a browser: created, asked to
// close, and about to be destroyed.
#ifndef CEF_INCLUDE_CEF_LIFE_SPAN_HANDLER_H_
#define CEF_INCLUDE_CEF_LIFE_SPAN_HANDLER_H_

#include "include/cef_base.h"
#include "include/cef_browser.h"

class CefLifeSpanHandler : public virtual CefBaseRefCounted {
 public:
  // The browser exists; from here on it may be used.
  virtual void OnAfterCreated(CefRefPtr<CefBrowser> /*browser*/) {}
  // A close was requested. Return false to let the runtime close the
  // browser now; true when the client closes it itself later.
  virtual bool DoClose(CefRefPtr<CefBrowser> /*browser*/) { return false; }
  // Last call about the browser; drop every reference to it here.
  virtual void OnBeforeClose(CefRefPtr<CefBrowser> /*browser*/) {}
};

#endif  // CEF_INCLUDE_CEF_LIFE_SPAN_HANDLER_H_
