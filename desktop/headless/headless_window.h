// A window without a screen: it owns its content view, routes events to the
// views the way the window server would (presses to the view under the
// pointer, the rest of a press sequence to the same view, keys to the first
// responder), runs the close, key and miniaturise transitions through its
// delegate, and records the drags it is asked to start.

#ifndef QOR_DESKTOP_HEADLESS_HEADLESS_WINDOW_H_
#define QOR_DESKTOP_HEADLESS_HEADLESS_WINDOW_H_

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "desktop/view.h"
#include "desktop/view_event_router.h"
#include "desktop/window.h"

namespace desktop {
namespace headless {

constexpr uint32_t NSWindowStyleMaskBorderless = 0;
constexpr uint32_t NSWindowStyleMaskTitled = 1 << 0;
constexpr uint32_t NSWindowStyleMaskClosable = 1 << 1;
constexpr uint32_t NSWindowStyleMaskMiniaturizable = 1 << 2;
constexpr uint32_t NSWindowStyleMaskResizable = 1 << 3;

class HeadlessWindow : public Window {
 public:
  // |frame| is the window's rectangle on the screen.
  HeadlessWindow(const Rect& frame, uint32_t style_mask);
  ~HeadlessWindow() override;

  // Window:
  WindowDelegate* delegate() const override { return delegate_; }
  void setDelegate(WindowDelegate* delegate) override { delegate_ = delegate; }
  View* contentView() const override { return content_view_.get(); }
  bool isMiniaturized() const override { return miniaturized_; }
  bool isKeyWindow() const override { return key_; }
  // Titled or resizable windows may become key; borderless ones may not.
  bool canBecomeKeyWindow() const override;
  bool respondsToBackingScaleFactor() const override {
    return answers_backing_scale_;
  }
  double backingScaleFactor() const override { return scale_; }
  double userSpaceScaleFactor() const override { return scale_; }
  int windowNumber() const override { return number_; }
  Point convertScreenToBase(const Point& screen_point) const override;
  void dragImage(const DragImageRequest& request) override;
  void autorelease() override { ++autorelease_count_; }

  // Content view, sized to the window and told its window.
  View* setContentView(std::unique_ptr<View> view);
  const Rect& frame() const { return frame_; }

  // The close button: asks the delegate and closes when it agrees. Returns
  // whether the window closed.
  bool performClose();
  bool isVisible() const { return visible_; }
  // Makes the window key when it may become key; tells the delegate.
  bool makeKeyWindow();
  void resignKeyWindow();
  void miniaturize();
  void deminiaturize();
  // Changes the backing scale and tells the delegate with the old scale.
  void setBackingScaleFactor(double scale);
  void setRespondsToBackingScaleFactor(bool answers) {
    answers_backing_scale_ = answers;
  }

  // Routes |event| (location in window coordinates) to the views.
  void sendEvent(const Event& event);
  View* firstResponder() const { return router_.first_responder(); }
  bool makeFirstResponder(View* view);

  const std::vector<DragImageRequest>& drags() const { return drags_; }
  int autoreleaseCount() const { return autorelease_count_; }

 private:
  Rect frame_;
  uint32_t style_mask_;
  int number_;
  WindowDelegate* delegate_ = nullptr;
  std::unique_ptr<View> content_view_;
  ViewEventRouter router_;
  bool visible_ = true;
  bool key_ = false;
  bool miniaturized_ = false;
  bool answers_backing_scale_ = true;
  double scale_ = 1.0;
  std::vector<DragImageRequest> drags_;
  int autorelease_count_ = 0;
};

// What a drop target sees of a drag, filled in by the test or the adapter.
class HeadlessDraggingInfo : public DraggingInfo {
 public:
  HeadlessDraggingInfo(const Point& location,
                       Pasteboard* pasteboard,
                       DragOperation source_mask)
      : location_(location), pasteboard_(pasteboard), mask_(source_mask) {}

  Point draggingLocation() const override { return location_; }
  Pasteboard* draggingPasteboard() const override { return pasteboard_; }
  DragOperation draggingSourceOperationMask() const override { return mask_; }
  void setLocation(const Point& location) { location_ = location; }

 private:
  Point location_;
  Pasteboard* pasteboard_;
  DragOperation mask_;
};

}  // namespace headless
}  // namespace desktop

#endif  // QOR_DESKTOP_HEADLESS_HEADLESS_WINDOW_H_
