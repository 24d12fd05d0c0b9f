/*
 * Links a top-level window, its hosted browser and the application's hide notifications, and
 * decides when the window may go. Toolbar actions fetch the browser anew for each call and do
 * nothing when there is none. Closing with a live browser takes two passes through
 * windowShouldClose: the first asks the browser to close and refuses; a later one, made once the
 * browser is closing, agrees and posts cleanup, which deletes this object. root_window_ is needed
 * throughout, so it has to stay valid until then.
 */
#include "ui/root_window_delegate.h"

#include "ui/url_text.h"

namespace client {

// static
RootWindowDelegate* RootWindowDelegate::initWithWindow(
    desktop::Window* window,
    RootWindowMac* root_window,
    desktop::NotificationCenter* notifications,
    desktop::MainThread* main_thread) {
  return new RootWindowDelegate(window, root_window, notifications,
                                main_thread);
}

RootWindowDelegate::RootWindowDelegate(
    desktop::Window* window,
    RootWindowMac* root_window,
    desktop::NotificationCenter* notifications,
    desktop::MainThread* main_thread)
    : window_(window),
      root_window_(root_window),
      notifications_(notifications),
      main_thread_(main_thread) {
  if (window_)
    window_->setDelegate(this);
  // Without a notification center the delegate still works but does not follow application hide
  // and unhide. The callbacks hold a bare this, which is why the destructor removes them.
  if (notifications_) {
    hide_observer_ = notifications_->AddObserver(
        desktop::NSApplicationDidHideNotification,
        [this](const std::string&, const std::string&,
               const desktop::UserInfo&) { applicationDidHide(); });
    unhide_observer_ = notifications_->AddObserver(
        desktop::NSApplicationDidUnhideNotification,
        [this](const std::string&, const std::string&,
               const desktop::UserInfo&) { applicationDidUnhide(); });
  }
}

RootWindowDelegate::~RootWindowDelegate() {
  if (notifications_) {
    notifications_->RemoveObserver(hide_observer_);
    notifications_->RemoveObserver(unhide_observer_);
  }
}

void RootWindowDelegate::goBack(desktop::View*) {
  if (CefRefPtr<CefBrowser> browser = root_window_->GetBrowser())
    browser->GoBack();
}

void RootWindowDelegate::goForward(desktop::View*) {
  if (CefRefPtr<CefBrowser> browser = root_window_->GetBrowser())
    browser->GoForward();
}

void RootWindowDelegate::reload(desktop::View*) {
  if (CefRefPtr<CefBrowser> browser = root_window_->GetBrowser())
    browser->Reload();
}

void RootWindowDelegate::stopLoading(desktop::View*) {
  if (CefRefPtr<CefBrowser> browser = root_window_->GetBrowser())
    browser->StopLoad();
}

void RootWindowDelegate::takeURLStringValueFrom(desktop::TextField* sender) {
  CefRefPtr<CefBrowser> browser = root_window_->GetBrowser();
  if (!browser || !sender)
    return;
  CefRefPtr<CefFrame> frame = browser->GetMainFrame();
  if (!frame)
    return;
  std::string url = URLToLoadForTypedText(sender->stringValue());
  frame->LoadURL(CefString(url));
}

void RootWindowDelegate::windowDidBecomeKey(desktop::Window*) {
  if (BrowserWindow* browser_window = root_window_->browser_window())
    browser_window->SetFocus(true);
}

void RootWindowDelegate::windowDidResignKey(desktop::Window*) {
  if (BrowserWindow* browser_window = root_window_->browser_window())
    browser_window->SetFocus(false);
}

void RootWindowDelegate::windowDidMiniaturize(desktop::Window*) {
  if (BrowserWindow* browser_window = root_window_->browser_window())
    browser_window->Hide();
}

void RootWindowDelegate::windowDidDeminiaturize(desktop::Window*) {
  if (BrowserWindow* browser_window = root_window_->browser_window())
    browser_window->Show();
}

void RootWindowDelegate::applicationDidHide() {
  // A miniaturised window's browser was already hidden when it went down.
  if (window_ && window_->isMiniaturized())
    return;
  if (BrowserWindow* browser_window = root_window_->browser_window())
    browser_window->Hide();
}

void RootWindowDelegate::applicationDidUnhide() {
  // A miniaturised window is still out of sight, so its browser stays hidden until
  // windowDidDeminiaturize shows it.
  if (window_ && window_->isMiniaturized())
    return;
  if (BrowserWindow* browser_window = root_window_->browser_window())
    browser_window->Show();
}

bool RootWindowDelegate::windowShouldClose(desktop::Window* window) {
  // With force_close_ set, no browser, or one that is already closing, control falls through to
  // the close below.
  if (!force_close_) {
    BrowserWindow* browser_window = root_window_->browser_window();
    if (browser_window && !browser_window->IsClosing()) {
      CefRefPtr<CefBrowser> browser = browser_window->GetBrowser();
      if (browser) {
        // The browser's own close sequence closes the window later, which
        // asks again.
        if (CefRefPtr<CefBrowserHost> host = browser->GetHost())
          host->CloseBrowser(false);
        return false;
      }
    }
  }

  // A second request must not post cleanup again, as that would run on a deleted object.
  if (cleanup_scheduled_)
    return true;
  cleanup_scheduled_ = true;
  if (window)
    window->autorelease();
  // Posted rather than called directly: cleanup deletes this delegate, which must not happen while
  // the window is still inside its call to it.
  main_thread_->PostTask([this, window] { cleanup(window); });
  return true;
}

void RootWindowDelegate::cleanup(desktop::Window*) {
  root_window_->ClearWindow();
  root_window_->SetWindowDestroyed();
  // If the browser still exists, no report is made here; SetWindowDestroyed has already recorded
  // the window's half of the close.
  if (root_window_->IsBrowserDestroyed()) {
    if (RootWindowMac::Delegate* delegate = root_window_->delegate())
      delegate->OnRootWindowDestroyed(root_window_);
  }
  // Has to stay the last statement, since no member may be touched afterwards.
  delete this;
}

}  // namespace client
