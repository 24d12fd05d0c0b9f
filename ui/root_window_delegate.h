// Delegate of a top-level browser window: turns the toolbar's actions (back,
// forward, reload, stop, address entry) into browser commands, passes key,
// miniaturise and application hide/unhide changes on to the browser window,
// and runs the two-step close of a window that hosts a browser (ask the
// browser first; close once it has begun closing). The delegate owns itself
// for the lifetime of its window and deletes itself in cleanup().

#ifndef QOR_UI_ROOT_WINDOW_DELEGATE_H_
#define QOR_UI_ROOT_WINDOW_DELEGATE_H_

#include "desktop/controls.h"
#include "desktop/main_thread.h"
#include "desktop/notification_center.h"
#include "desktop/window.h"
#include "ui/root_window_mac.h"

namespace client {

class RootWindowDelegate : public desktop::WindowDelegate {
 public:
  // Creates the delegate of |window| for |root_window| and makes it the
  // window's delegate. Application hide and unhide notifications are taken
  // from |notifications|; cleanup() is scheduled through |main_thread|. None
  // of the arguments is owned; all must outlive the delegate.
  static RootWindowDelegate* initWithWindow(
      desktop::Window* window,
      RootWindowMac* root_window,
      desktop::NotificationCenter* notifications,
      desktop::MainThread* main_thread);

  RootWindowDelegate(const RootWindowDelegate&) = delete;
  RootWindowDelegate& operator=(const RootWindowDelegate&) = delete;

  RootWindowMac* root_window() const { return root_window_; }
  bool force_close() const { return force_close_; }
  void setForce_close(bool force_close) { force_close_ = force_close; }

  // Toolbar actions.
  void goBack(desktop::View* sender);
  void goForward(desktop::View* sender);
  void reload(desktop::View* sender);
  void stopLoading(desktop::View* sender);
  // Loads the text of |sender| in the main frame; text that parses as a URL
  // without a scheme gets "http://" in front.
  void takeURLStringValueFrom(desktop::TextField* sender);

  // desktop::WindowDelegate:
  void windowDidBecomeKey(desktop::Window* window) override;
  void windowDidResignKey(desktop::Window* window) override;
  void windowDidMiniaturize(desktop::Window* window) override;
  void windowDidDeminiaturize(desktop::Window* window) override;
  // Without force_close and with a live browser that is not yet closing:
  // asks the browser to close and answers false. Otherwise hands the window
  // back, schedules cleanup() and answers true.
  bool windowShouldClose(desktop::Window* window) override;

  void applicationDidHide();
  void applicationDidUnhide();

  // Finishes the close: clears the root window's window, marks it destroyed,
  // reports the root window destroyed when the browser is gone too, then
  // deletes this delegate.
  void cleanup(desktop::Window* window);

 private:
  RootWindowDelegate(desktop::Window* window,
                     RootWindowMac* root_window,
                     desktop::NotificationCenter* notifications,
                     desktop::MainThread* main_thread);
  // Stops observing the application notifications.
  ~RootWindowDelegate() override;

  desktop::Window* window_;     // not owned
  RootWindowMac* root_window_;  // not owned
  bool force_close_ = false;

  desktop::NotificationCenter* notifications_;
  desktop::MainThread* main_thread_;
  desktop::ObserverToken hide_observer_ = 0;
  desktop::ObserverToken unhide_observer_ = 0;
  bool cleanup_scheduled_ = false;
};

}  // namespace client

#endif  // QOR_UI_ROOT_WINDOW_DELEGATE_H_
