// Drags and drops on an AppKit window. A native drag over the window's host
// view goes to the deepest desktop view under the pointer that registered
// for one of the drag's types (entered, updated, exited, prepare, perform,
// as AppKit's drag destination protocol; the host view's drag destination
// methods are a category in this unit), and the host view is registered for
// every type its desktop views take. A drag the window starts runs as a
// native drag session whose source questions go to the desktop source.
// Main thread only.

#ifndef QOR_DESKTOP_APPKIT_WINDOW_DRAGGING_H_
#define QOR_DESKTOP_APPKIT_WINDOW_DRAGGING_H_

#include "desktop/drag_session.h"

namespace desktop {

class View;

namespace appkit {

// The steps of a native drag over the host view.
enum class DragPhase { kEntered, kUpdated, kExited, kPrepare, kPerform };

class WindowDragging {
 public:
  // |host_view| is the window's QORHostView, which outlives this object.
  explicit WindowDragging(void* host_view) : host_view_(host_view) {}

  WindowDragging(const WindowDragging&) = delete;
  WindowDragging& operator=(const WindowDragging&) = delete;

  // A drag over the host view, whose desktop views are |root| and below
  // (null: none); |native_info| is the native dragging info. The drag
  // operation, or for kPrepare and kPerform whether the target agreed.
  long Dragging(DragPhase phase, void* native_info, View* root);

  // Registers the host view for every drag type a view in |root|'s tree
  // takes (none for a null root).
  void RegisterDraggedTypes(const View* root);

  // Runs the native drag of |request| from the host view (registering the
  // drag types of |root|'s tree first) and returns once it has ended.
  void DragImage(const DragImageRequest& request, const View* root);

 private:
  void* host_view_;
  View* target_ = nullptr;  // the desktop view a drag is over
};

}  // namespace appkit
}  // namespace desktop

#endif  // QOR_DESKTOP_APPKIT_WINDOW_DRAGGING_H_
