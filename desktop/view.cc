/*
 * Implements the view tree: geometry, hit testing, drawing and event delivery. Each view owns its
 * subviews and stores its frame in its superview's coordinates, so conversions and hit tests add
 * or subtract origins along the tree. Resizes, window changes and display run from a view down to
 * its subviews, while events that a view does not handle climb through superview_.
 */
#include "desktop/view.h"

#include <utility>

#include "desktop/autoresizing.h"
#include "desktop/graphics_context.h"
#include "desktop/ui_services.h"
#include "desktop/window.h"

namespace desktop {

View::View(const Rect& frame) : frame_(frame) {}

View::~View() = default;

void View::setFrame(const Rect& frame) {
  Size old_size = frame_.size;
  frame_ = frame;
  // Subview frames are relative to this view, so a pure move leaves them and the layer untouched.
  if (old_size == frame.size)
    return;
  if (layer_)
    layer_->resizeWithOldSuperlayerSize(old_size, frame.size);
  for (auto& child : subviews_) {
    child->setFrame(AutoresizedFrame(child->frame(), child->autoresizingMask(),
                                     old_size, frame.size));
  }
}

Rect View::bounds() const {
  return MakeRect(0, 0, frame_.size.width, frame_.size.height);
}

View* View::addSubview(std::unique_ptr<View> view) {
  if (!view)
    return nullptr;
  View* raw = view.get();
  raw->superview_ = this;
  // Reaches the whole subtree, so views added to |view| earlier also learn the window.
  raw->setWindow(window_);
  subviews_.push_back(std::move(view));
  return raw;
}

void View::setWindow(Window* window) {
  window_ = window;
  for (auto& child : subviews_)
    child->setWindow(window);
}

// Subviews are asked only when the point is inside this view's frame, so a part that sticks out of
// it is not hit. With a frame at (10, 20), the point (15, 25) becomes (5, 5) for the subviews,
// which are tried from the topmost down.
View* View::hitTest(const Point& point) {
  if (!frame_.containsPoint(point))
    return nullptr;
  Point local{point.x - frame_.origin.x, point.y - frame_.origin.y};
  for (auto it = subviews_.rbegin(); it != subviews_.rend(); ++it) {
    if (View* hit = (*it)->hitTest(local))
      return hit;
  }
  return this;
}

Point View::convertPointToWindow(const Point& point) const {
  Point p = point;
  // Adds this view's own origin and that of each ancestor: (1, 1) in a view at (5, 5) inside a
  // root at (10, 20) becomes (16, 26).
  for (const View* v = this; v; v = v->superview_) {
    p.x += v->frame_.origin.x;
    p.y += v->frame_.origin.y;
  }
  return p;
}

Point View::convertPointFromView(const Point& point, const View* view) const {
  Point in_window = view ? view->convertPointToWindow(point) : point;
  // This view's zero point in window coordinates. If it is (15, 25), the window point (16, 26)
  // becomes (1, 1) here.
  Point origin = convertPointToWindow(Point{});
  return Point{in_window.x - origin.x, in_window.y - origin.y};
}

namespace {

double ScaleOf(const Window* window) {
  if (!window)
    return 1.0;
  return window->respondsToBackingScaleFactor()
             ? window->backingScaleFactor()
             : window->userSpaceScaleFactor();
}

Rect ScaleRect(const Rect& r, double s) {
  return MakeRect(r.origin.x * s, r.origin.y * s, r.size.width * s,
                  r.size.height * s);
}

}  // namespace

Rect View::convertRectToBacking(const Rect& rect) const {
  return ScaleRect(rect, ScaleOf(window_));
}

Rect View::convertRectFromBacking(const Rect& rect) const {
  double scale = ScaleOf(window_);
  // A scale of zero or less returns the rectangle unchanged, which avoids dividing by zero.
  return scale > 0 ? ScaleRect(rect, 1.0 / scale) : rect;
}

void View::setWantsLayer(bool wants) {
  wants_layer_ = wants;
  // An existing layer is kept, and passing false clears the flag without dropping the layer.
  if (wants && !layer_) {
    layer_ = std::make_unique<Layer>();
    layer_->setFrame(bounds());
  }
}

void View::setLayer(std::unique_ptr<Layer> layer) {
  layer_ = std::move(layer);
}

void View::display() {
  GraphicsContext* context = UiServices::Get()->currentContext();
  if (context)
    context->willDrawView(this);
  // A view draws before its subviews so that they appear on top. Drawing happens whether or not
  // needs_display_ is set, and also when there is no context.
  drawRect(bounds());
  needs_display_ = false;
  for (auto& child : subviews_)
    child->display();
}

void View::drawRect(const Rect&) {}

void View::addTrackingArea(std::unique_ptr<TrackingArea> area) {
  if (area)
    tracking_areas_.push_back(std::move(area));
}

void View::registerForDraggedTypes(const std::vector<std::string>& types) {
  for (const auto& type : types) {
    // Calls add up without duplicates: registering a and b, then b and c, leaves a, b, c.
    bool known = false;
    for (const auto& existing : dragged_types_)
      known = known || existing == type;
    if (!known)
      dragged_types_.push_back(type);
  }
}

// Default handlers: the event climbs until an override takes it, and is dropped at a view without
// a superview.
#define FORWARD_TO_SUPERVIEW(method)  \
  void View::method(const Event& e) { \
    if (superview_)                   \
      superview_->method(e);          \
  }
FORWARD_TO_SUPERVIEW(mouseDown)
FORWARD_TO_SUPERVIEW(mouseUp)
FORWARD_TO_SUPERVIEW(rightMouseDown)
FORWARD_TO_SUPERVIEW(rightMouseUp)
FORWARD_TO_SUPERVIEW(otherMouseDown)
FORWARD_TO_SUPERVIEW(otherMouseUp)
FORWARD_TO_SUPERVIEW(mouseMoved)
FORWARD_TO_SUPERVIEW(mouseDragged)
FORWARD_TO_SUPERVIEW(rightMouseDragged)
FORWARD_TO_SUPERVIEW(otherMouseDragged)
FORWARD_TO_SUPERVIEW(mouseEntered)
FORWARD_TO_SUPERVIEW(mouseExited)
FORWARD_TO_SUPERVIEW(keyDown)
FORWARD_TO_SUPERVIEW(keyUp)
FORWARD_TO_SUPERVIEW(flagsChanged)
FORWARD_TO_SUPERVIEW(scrollWheel)
#undef FORWARD_TO_SUPERVIEW

void View::dispatchEvent(const Event& e) {
  // The handlers are virtual, so a subclass's override is the one called. Event types without a
  // case are ignored.
  switch (e.type()) {
    case NSLeftMouseDown:
      return mouseDown(e);
    case NSLeftMouseUp:
      return mouseUp(e);
    case NSRightMouseDown:
      return rightMouseDown(e);
    case NSRightMouseUp:
      return rightMouseUp(e);
    case NSOtherMouseDown:
      return otherMouseDown(e);
    case NSOtherMouseUp:
      return otherMouseUp(e);
    case NSMouseMoved:
      return mouseMoved(e);
    case NSLeftMouseDragged:
      return mouseDragged(e);
    case NSRightMouseDragged:
      return rightMouseDragged(e);
    case NSOtherMouseDragged:
      return otherMouseDragged(e);
    case NSMouseEntered:
      return mouseEntered(e);
    case NSMouseExited:
      return mouseExited(e);
    case NSKeyDown:
      return keyDown(e);
    case NSKeyUp:
      return keyUp(e);
    case NSFlagsChanged:
      return flagsChanged(e);
    case NSScrollWheel:
      return scrollWheel(e);
  }
}

DragOperation View::draggingEntered(const DraggingInfo&) {
  return NSDragOperationNone;
}

DragOperation View::draggingUpdated(const DraggingInfo&) {
  return NSDragOperationNone;
}

void View::draggingExited(const DraggingInfo*) {}

bool View::prepareForDragOperation(const DraggingInfo&) {
  return false;
}

bool View::performDragOperation(const DraggingInfo&) {
  return false;
}

}  // namespace desktop
