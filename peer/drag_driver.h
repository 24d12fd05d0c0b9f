// How qor-peer plays drag and drop on its browser, as a window system
// would: a file dragged in from outside and dropped (--drop), and a mouse
// drag in the page (--drag) whose drag, once the page starts it through
// StartDragging, is carried to the end point, dropped there if the page
// accepts it, and reported back to the page as ended. The page's answers
// (StartDragging, UpdateDragCursor) are printed as they come.
#ifndef QOR_PEER_DRAG_DRIVER_H_
#define QOR_PEER_DRAG_DRIVER_H_

#include <deque>

#include "include/cef_browser.h"
#include "include/cef_drag_data.h"
#include "peer/event_printer.h"
#include "peer/peer_options.h"

namespace peer {

class DragDriver {
 public:
  // `printer` must outlive the driver.
  explicit DragDriver(EventPrinter* printer) : printer_(printer) {}
  DragDriver(const DragDriver&) = delete;
  DragDriver& operator=(const DragDriver&) = delete;

  // A file named `drop.text` dragged into the view and dropped at x, y.
  void Drop(CefRefPtr<CefBrowserHost> host, const InputAction& drop);
  // The left button pressed at x, y, moved to to_x, to_y and released.
  void Drag(CefRefPtr<CefBrowserHost> host, const InputAction& drag);

  // CefRenderHandler::StartDragging: true when a --drag is waiting for it
  // (the drag then moves from x, y to the drag's end point).
  bool StartDragging(CefRefPtr<CefBrowser> browser,
                     CefRefPtr<CefDragData> drag_data,
                     CefBrowserHost::DragOperationsMask allowed_ops,
                     int x,
                     int y);
  // CefRenderHandler::UpdateDragCursor: the page's answer to an enter or
  // a move of the drag; after the last move of a page's own drag, the drop.
  void UpdateDragCursor(CefRefPtr<CefBrowser> browser,
                        CefBrowserHost::DragOperationsMask operation);

 private:
  struct Point {
    int x;
    int y;
  };

  EventPrinter* printer_;
  // The --drag presses not yet turned into drags: the move half way, which
  // is where the page starts a drag, and where they end. A press that never
  // became a drag is passed over when a later one does.
  struct PendingDrag {
    Point half_way;
    Point end;
  };
  std::deque<PendingDrag> pending_drags_;
  // The page's own drag carried to its end point: answers still awaited
  // before the drop.
  bool carrying_ = false;
  int answers_awaited_ = 0;
  Point carried_to_{0, 0};
};

}  // namespace peer

#endif  // QOR_PEER_DRAG_DRIVER_H_
