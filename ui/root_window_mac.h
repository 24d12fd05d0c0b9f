// The root window as its window delegate sees it: the browser and browser
// window it hosts, its window reference and the two flags of the two-step
// close, and the delegate told when both the window and the browser are gone.

#ifndef QOR_UI_ROOT_WINDOW_MAC_H_
#define QOR_UI_ROOT_WINDOW_MAC_H_

#include "desktop/window.h"
#include "include/cef_browser.h"
#include "ui/browser_window.h"

namespace client {

class RootWindowMac {
 public:
  class Delegate {
   public:
    virtual ~Delegate() = default;
    // The window and the browser of |root_window| are both gone.
    virtual void OnRootWindowDestroyed(RootWindowMac* root_window) = 0;
  };

  virtual ~RootWindowMac() = default;

  // The window's browser, or null.
  virtual CefRefPtr<CefBrowser> GetBrowser() const = 0;
  // The browser window, or null.
  virtual BrowserWindow* browser_window() const = 0;
  virtual Delegate* delegate() const = 0;

  // Close state.
  virtual desktop::Window* window() const = 0;
  virtual void ClearWindow() = 0;
  virtual void SetWindowDestroyed() = 0;
  virtual bool IsWindowDestroyed() const = 0;
  virtual bool IsBrowserDestroyed() const = 0;
};

}  // namespace client

#endif  // QOR_UI_ROOT_WINDOW_MAC_H_
