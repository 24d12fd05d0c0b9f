#include "peer/drag_driver.h"

#include "peer/peer_events.h"

namespace peer {
namespace {

CefMouseEvent MouseAt(int x, int y, uint32 modifiers) {
  CefMouseEvent event;
  event.x = x;
  event.y = y;
  event.modifiers = modifiers;
  return event;
}

}  // namespace

void DragDriver::Drop(CefRefPtr<CefBrowserHost> host, const InputAction& drop) {
  CefRefPtr<CefDragData> data = CefDragData::Create();
  data->AddFile(drop.text, "");
  const CefMouseEvent at = MouseAt(drop.x, drop.y, 0);
  const auto allowed = static_cast<CefBrowserHost::DragOperationsMask>(
      DRAG_OPERATION_COPY | DRAG_OPERATION_LINK | DRAG_OPERATION_MOVE);
  // The file comes in over the view's top edge.
  host->DragTargetDragEnter(data, MouseAt(drop.x, 0, 0), allowed);
  host->DragTargetDragOver(at, allowed);
  // The renderer decides whether this drops: only where the page accepted
  // the drag.
  host->DragTargetDrop(at);
}

void DragDriver::Drag(CefRefPtr<CefBrowserHost> host, const InputAction& drag) {
  host->SendMouseMoveEvent(MouseAt(drag.x, drag.y, 0), false);
  host->SendMouseClickEvent(MouseAt(drag.x, drag.y, 0), MBT_LEFT, false, 1);
  // Half way, then the end, with the button held.
  const uint32 held = EVENTFLAG_LEFT_MOUSE_BUTTON;
  const Point half_way{(drag.x + drag.to_x) / 2, (drag.y + drag.to_y) / 2};
  host->SendMouseMoveEvent(MouseAt(half_way.x, half_way.y, held), false);
  host->SendMouseMoveEvent(MouseAt(drag.to_x, drag.to_y, held), false);
  host->SendMouseClickEvent(MouseAt(drag.to_x, drag.to_y, held), MBT_LEFT, true,
                            1);
  pending_drags_.push_back(PendingDrag{half_way, Point{drag.to_x, drag.to_y}});
}

bool DragDriver::StartDragging(CefRefPtr<CefBrowser> browser,
                               CefRefPtr<CefDragData> drag_data,
                               CefBrowserHost::DragOperationsMask allowed_ops,
                               int x,
                               int y) {
  printer_->Print(DragStartEvent(
      browser ? browser->GetIdentifier() : 0,
      drag_data ? drag_data->GetFragmentText().ToString() : std::string(),
      drag_data ? drag_data->GetLinkURL().ToString() : std::string(),
      static_cast<int>(allowed_ops)));
  CefRefPtr<CefBrowserHost> host = browser ? browser->GetHost() : nullptr;
  if (pending_drags_.empty() || carrying_ || !host || !drag_data)
    return false;
  // The press whose half-way move started this drag (the first one waiting
  // when none matches); the presses before it never became drags.
  size_t started = 0;
  for (size_t i = 0; i < pending_drags_.size(); ++i) {
    if (pending_drags_[i].half_way.x == x &&
        pending_drags_[i].half_way.y == y) {
      started = i;
      break;
    }
  }
  carried_to_ = pending_drags_[started].end;
  pending_drags_.erase(pending_drags_.begin(),
                       pending_drags_.begin() + started + 1);
  carrying_ = true;
  // The drag enters the view where it started and moves to its end: one
  // answer for the enter, one for the move.
  answers_awaited_ = 2;
  host->DragTargetDragEnter(drag_data, MouseAt(x, y, 0), allowed_ops);
  host->DragTargetDragOver(MouseAt(carried_to_.x, carried_to_.y, 0),
                           allowed_ops);
  return true;
}

void DragDriver::UpdateDragCursor(
    CefRefPtr<CefBrowser> browser,
    CefBrowserHost::DragOperationsMask operation) {
  printer_->Print(DragCursorEvent(browser ? browser->GetIdentifier() : 0,
                                  static_cast<int>(operation)));
  if (!carrying_ || --answers_awaited_ > 0)
    return;
  carrying_ = false;
  CefRefPtr<CefBrowserHost> host = browser ? browser->GetHost() : nullptr;
  if (!host)
    return;
  const CefMouseEvent at = MouseAt(carried_to_.x, carried_to_.y, 0);
  if (operation == DRAG_OPERATION_NONE)
    host->DragTargetDragLeave();
  else
    host->DragTargetDrop(at);
  host->DragSourceEndedAt(carried_to_.x, carried_to_.y, operation);
  host->DragSourceSystemDragEnded();
}

}  // namespace peer
