// Routes a window's events to the views of its view tree as AppKit's window
// does: a press goes to the view under the pointer (which becomes first
// responder when it accepts), the rest of that press sequence to the same
// view, keys to the first responder, moves and the wheel to the view under
// the pointer. It also keeps the window's first responder. Shared by every
// window implementation that hosts views.
#ifndef QOR_DESKTOP_VIEW_EVENT_ROUTER_H_
#define QOR_DESKTOP_VIEW_EVENT_ROUTER_H_

#include "desktop/event.h"
#include "desktop/view.h"

namespace desktop {

class ViewEventRouter {
 public:
  // The view |event| goes to, or null. |content_view| is the window's view
  // tree (may be null).
  View* Route(const Event& event, View* content_view);

  View* first_responder() const { return first_responder_; }
  // The current first responder resigns and |view| (null for none) takes its
  // place when it accepts; true when |view| is the first responder after.
  bool MakeFirstResponder(View* view);

  // Forgets the first responder and the view of the press sequence without
  // asking them (the view tree changed).
  void Reset() {
    first_responder_ = nullptr;
    mouse_target_ = nullptr;
  }

 private:
  View* first_responder_ = nullptr;
  View* mouse_target_ = nullptr;  // receives the rest of a press sequence
};

}  // namespace desktop

#endif  // QOR_DESKTOP_VIEW_EVENT_ROUTER_H_
