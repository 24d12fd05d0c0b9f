/*
 * Models a window as a frame and a set of state flags, telling an optional delegate about changes.
 * The flags are updated before the delegate is notified, so it sees the new state, and repeated
 * key or miniaturize requests notify it once. Events go through router_, which picks a view for
 * them, starting from the content view. Drags are recorded instead of performed.
 */
#include "desktop/headless/headless_window.h"

#include <utility>

namespace desktop {
namespace headless {

namespace {
// Shared by all windows and incremented without a lock, so windows must not be constructed on two
// threads at once. Numbers are not reused after a window is destroyed.
int g_next_window_number = 1;
}  // namespace

HeadlessWindow::HeadlessWindow(const Rect& frame, uint32_t style_mask)
    : frame_(frame), style_mask_(style_mask), number_(g_next_window_number++) {}

HeadlessWindow::~HeadlessWindow() {
  // Detaches the view first, while the window is still whole.
  if (content_view_)
    content_view_->setWindow(nullptr);
}

bool HeadlessWindow::canBecomeKeyWindow() const {
  // Either style bit is enough.
  return (style_mask_ &
          (NSWindowStyleMaskTitled | NSWindowStyleMaskResizable)) != 0;
}

Point HeadlessWindow::convertScreenToBase(const Point& screen_point) const {
  // Only the origin is subtracted, with no scaling: screen point (150, 220) in a window at (100,
  // 200) becomes (50, 20).
  return Point{screen_point.x - frame_.origin.x,
               screen_point.y - frame_.origin.y};
}

void HeadlessWindow::dragImage(const DragImageRequest& request) {
  drags_.push_back(request);
}

View* HeadlessWindow::setContentView(std::unique_ptr<View> view) {
  if (content_view_)
    content_view_->setWindow(nullptr);
  // The router is reset while the old view still exists; the assignment below destroys that view.
  router_.Reset();
  content_view_ = std::move(view);
  if (!content_view_)
    return nullptr;
  content_view_->setWindow(this);
  return content_view_.get();
}

bool HeadlessWindow::performClose() {
  if (!visible_)
    return false;
  // The delegate can veto the close. A hidden window returns false before the delegate is asked,
  // and without a delegate the close goes ahead.
  if (delegate_ && !delegate_->windowShouldClose(this))
    return false;
  visible_ = false;
  return true;
}

bool HeadlessWindow::makeKeyWindow() {
  if (!canBecomeKeyWindow())
    return false;
  if (!key_) {
    key_ = true;
    if (delegate_)
      delegate_->windowDidBecomeKey(this);
  }
  // A window that is already key also reports success, without a second notification.
  return true;
}

void HeadlessWindow::resignKeyWindow() {
  if (!key_)
    return;
  key_ = false;
  if (delegate_)
    delegate_->windowDidResignKey(this);
}

void HeadlessWindow::miniaturize() {
  if (miniaturized_)
    return;
  miniaturized_ = true;
  if (delegate_)
    delegate_->windowDidMiniaturize(this);
}

void HeadlessWindow::deminiaturize() {
  if (!miniaturized_)
    return;
  miniaturized_ = false;
  if (delegate_)
    delegate_->windowDidDeminiaturize(this);
}

void HeadlessWindow::setBackingScaleFactor(double scale) {
  double old_scale = scale_;
  scale_ = scale;
  if (delegate_) {
    UserInfo info;
    // The previous scale travels as text, so 1.0 arrives as "1.000000". The delegate is told even
    // when the scale is unchanged.
    info[NSBackingPropertyOldScaleFactorKey] = std::to_string(old_scale);
    delegate_->windowDidChangeBackingProperties(this, info);
  }
}

bool HeadlessWindow::makeFirstResponder(View* view) {
  return router_.MakeFirstResponder(view);
}

void HeadlessWindow::sendEvent(const Event& event) {
  View* target = router_.Route(event, content_view_.get());
  // An event for which the router finds no view is dropped.
  if (target)
    target->dispatchEvent(event);
}

}  // namespace headless
}  // namespace desktop
