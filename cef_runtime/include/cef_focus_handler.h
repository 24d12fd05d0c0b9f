// CefFocusHandler: the browser-process callbacks about a browser's keyboard
// focus: focus leaving the page by Tab, focus asked for, focus received.
#ifndef CEF_INCLUDE_CEF_FOCUS_HANDLER_H_
#define CEF_INCLUDE_CEF_FOCUS_HANDLER_H_

#include "include/cef_base.h"
#include "include/cef_browser.h"

class CefFocusHandler : public virtual CefBaseRefCounted {
 public:
  typedef cef_focus_source_t FocusSource;

  // The focus leaves the browser's page by Tab: `next` is true going
  // forward past its last field, false going back past its first.
  virtual void OnTakeFocus(CefRefPtr<CefBrowser> /*browser*/, bool /*next*/) {}
  // The browser asks for the focus (`source` says why). Return true to
  // refuse it, false to let the browser take it.
  virtual bool OnSetFocus(CefRefPtr<CefBrowser> /*browser*/,
                          FocusSource /*source*/) {
    return false;
  }
  // The browser has received the focus.
  virtual void OnGotFocus(CefRefPtr<CefBrowser> /*browser*/) {}
};

#endif  // CEF_INCLUDE_CEF_FOCUS_HANDLER_H_
