// The browser window as the window delegate and the off-screen view see it:
// the owner of a browser view that can hand out the browser, take or give
// up keyboard focus and hide or show the view.

#ifndef QOR_UI_BROWSER_WINDOW_H_
#define QOR_UI_BROWSER_WINDOW_H_

#include "include/cef_browser.h"

namespace client {

class BrowserWindow {
 public:
  virtual ~BrowserWindow() = default;

  // A new reference to the browser shown, or null.
  virtual CefRefPtr<CefBrowser> GetBrowser() const = 0;
  // Whether the browser has begun closing.
  virtual bool IsClosing() const = 0;
  virtual void SetFocus(bool focus) = 0;
  virtual void Hide() = 0;
  virtual void Show() = 0;
};

}  // namespace client

#endif  // QOR_UI_BROWSER_WINDOW_H_
