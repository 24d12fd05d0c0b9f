/*
 * Picks the one view that receives a window event from the event's type, a hit test and two
 * remembered views. A press stores its target, drags reuse it, and a release uses it once more and
 * clears it, so the sequence stays with one view even when the pointer leaves that view.
 */
#include "desktop/view_event_router.h"

namespace desktop {

View* ViewEventRouter::Route(const Event& event, View* content_view) {
  auto view_under_pointer = [&]() -> View* {
    return content_view ? content_view->hitTest(event.locationInWindow())
                        : nullptr;
  };
  View* target = nullptr;
  switch (event.type()) {
    case NSLeftMouseDown:
    case NSRightMouseDown:
    case NSOtherMouseDown:
      target = view_under_pointer();
      mouse_target_ = target;
      if (target && target->acceptsFirstResponder())
        MakeFirstResponder(target);
      break;
    case NSLeftMouseUp:
    case NSRightMouseUp:
    case NSOtherMouseUp:
      target = mouse_target_;
      mouse_target_ = nullptr;
      break;
    case NSLeftMouseDragged:
    case NSRightMouseDragged:
    case NSOtherMouseDragged:
      target = mouse_target_;
      break;
    case NSKeyDown:
    case NSKeyUp:
    case NSFlagsChanged:
      target = first_responder_;
      break;
    case NSMouseMoved:
    case NSMouseEntered:
    case NSMouseExited:
    case NSScrollWheel:
      target = view_under_pointer();
      break;
  }
  return target;
}

bool ViewEventRouter::MakeFirstResponder(View* view) {
  if (view == first_responder_)
    return true;
  if (first_responder_ && !first_responder_->resignFirstResponder())
    return false;
  // Cleared before the new view is asked, so a non-null view that refuses leaves no first
  // responder and the result is false.
  first_responder_ = nullptr;
  if (view && view->acceptsFirstResponder() && view->becomeFirstResponder())
    first_responder_ = view;
  return first_responder_ == view;
}

}  // namespace desktop
