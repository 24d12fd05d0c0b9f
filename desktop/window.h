// A top-level window as the browser classes see it: its delegate, content
// view, key and miniaturised state, backing scale, screen conversion and the
// start of a drag; plus the window and application notification names.

#ifndef QOR_DESKTOP_WINDOW_H_
#define QOR_DESKTOP_WINDOW_H_

#include <string>

#include "desktop/drag_session.h"
#include "desktop/geometry.h"
#include "desktop/notification_center.h"

namespace desktop {

class TextInputContext;
class View;
class Window;

extern const char NSWindowDidChangeBackingPropertiesNotification[];
// User-info key of the scale before a backing change (a decimal number).
extern const char NSBackingPropertyOldScaleFactorKey[];
extern const char NSApplicationDidHideNotification[];
extern const char NSApplicationDidUnhideNotification[];

// Window delegate protocol: every method is optional.
class WindowDelegate {
 public:
  virtual ~WindowDelegate() = default;
  // Whether the window may close now.
  virtual bool windowShouldClose(Window* window);
  virtual void windowDidBecomeKey(Window* window);
  virtual void windowDidResignKey(Window* window);
  virtual void windowDidMiniaturize(Window* window);
  virtual void windowDidDeminiaturize(Window* window);
  virtual void windowDidChangeBackingProperties(Window* window,
                                                const UserInfo& user_info);
};

class Window {
 public:
  virtual ~Window() = default;

  virtual WindowDelegate* delegate() const = 0;
  // The delegate is not owned.
  virtual void setDelegate(WindowDelegate* delegate) = 0;
  virtual View* contentView() const = 0;

  virtual bool isMiniaturized() const = 0;
  virtual bool isKeyWindow() const = 0;
  // Whether the window may become the key window (receive key events).
  virtual bool canBecomeKeyWindow() const = 0;

  // Older systems' windows do not answer backingScaleFactor.
  virtual bool respondsToBackingScaleFactor() const = 0;
  virtual double backingScaleFactor() const = 0;
  virtual double userSpaceScaleFactor() const = 0;

  virtual int windowNumber() const = 0;
  // Converts a screen point into the window's base coordinates.
  virtual Point convertScreenToBase(const Point& screen_point) const = 0;

  // The input method key presses of the window's views pass through
  // (the text input context of the window's text input client views);
  // null where the window has none.
  virtual TextInputContext* textInputContext() { return nullptr; }

  // Starts a drag from this window (dragImage:at:offset:event:pasteboard:
  // source:slideBack:).
  virtual void dragImage(const DragImageRequest& request) = 0;

  // Hands the caller's ownership claim back to the window's owner: the window
  // goes away once the current event has been handled.
  virtual void autorelease() = 0;
};

}  // namespace desktop

#endif  // QOR_DESKTOP_WINDOW_H_
