// CefRequestHandler: the browser-process callbacks about a browser's
// navigations. OnBeforeBrowse is asked before a frame navigates and may
// cancel the navigation.
#ifndef CEF_INCLUDE_CEF_REQUEST_HANDLER_H_
#define CEF_INCLUDE_CEF_REQUEST_HANDLER_H_

#include "include/cef_base.h"
#include "include/cef_browser.h"
#include "include/cef_frame.h"
#include "include/cef_request.h"

class CefRequestHandler : public virtual CefBaseRefCounted {
 public:
  // Called on the UI thread before `frame` navigates to `request`'s URL
  // (changing it changes nothing). `user_gesture` tells whether a user's action
  // started the navigation, `is_redirect` whether it follows a redirect. Return
  // true to cancel the navigation, false to let it go on.
  virtual bool OnBeforeBrowse(CefRefPtr<CefBrowser> /*browser*/,
                              CefRefPtr<CefFrame> /*frame*/,
                              CefRefPtr<CefRequest> /*request*/,
                              bool /*user_gesture*/,
                              bool /*is_redirect*/) {
    return false;
  }
};

#endif  // CEF_INCLUDE_CEF_REQUEST_HANDLER_H_
