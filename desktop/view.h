// A view: a rectangle in a window's view tree that draws, takes part in the
// responder chain (mouse, keys, scroll, editing commands) and may accept
// drops. Geometry, hit testing, autoresizing, layers and tracking areas are
// plain logic kept here; windows, pasteboards and drawing surfaces come from
// the platform behind the interfaces this view talks to.

#ifndef QOR_DESKTOP_VIEW_H_
#define QOR_DESKTOP_VIEW_H_

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "desktop/drag_session.h"
#include "desktop/event.h"
#include "desktop/geometry.h"
#include "desktop/layer.h"
#include "desktop/text_input_context.h"
#include "desktop/tracking_area.h"

namespace desktop {

class Window;

// Autoresizing bits of a view.
constexpr uint32_t NSViewNotSizable = 0;
constexpr uint32_t NSViewMinXMargin = 1;
constexpr uint32_t NSViewWidthSizable = 2;
constexpr uint32_t NSViewMaxXMargin = 4;
constexpr uint32_t NSViewMinYMargin = 8;
constexpr uint32_t NSViewHeightSizable = 16;
constexpr uint32_t NSViewMaxYMargin = 32;

class View : public DraggingDestination {
 public:
  explicit View(const Rect& frame);
  ~View() override;

  View(const View&) = delete;
  View& operator=(const View&) = delete;

  // Geometry. The frame is in the superview's coordinates (the window's for a
  // content view); the bounds have origin zero and the frame's size.
  const Rect& frame() const { return frame_; }
  virtual void setFrame(const Rect& frame);
  Rect bounds() const;
  uint32_t autoresizingMask() const { return autoresizing_mask_; }
  void setAutoresizingMask(uint32_t mask) { autoresizing_mask_ = mask; }

  // View tree. A view owns its subviews; later subviews lie on top.
  View* superview() const { return superview_; }
  const std::vector<std::unique_ptr<View>>& subviews() const {
    return subviews_;
  }
  View* addSubview(std::unique_ptr<View> view);
  Window* window() const { return window_; }
  // Called by the window for its content view; passed down the tree.
  void setWindow(Window* window);

  // The deepest view under |point| (in the superview's coordinates), or null.
  View* hitTest(const Point& point);
  // Converts |point| from |view|'s coordinates (the window's when null).
  Point convertPointFromView(const Point& point, const View* view) const;
  // Converts |point| into window coordinates.
  Point convertPointToWindow(const Point& point) const;

  // Backing-store conversion by the window's scale (1 without a window).
  virtual bool respondsToConvertRectToBacking() const { return true; }
  Rect convertRectToBacking(const Rect& rect) const;
  Rect convertRectFromBacking(const Rect& rect) const;

  // Layer backing. setLayer() replaces the layer; the view's resizes reach
  // the layer through its autoresizing mask.
  bool wantsLayer() const { return wants_layer_; }
  void setWantsLayer(bool wants);
  Layer* layer() const { return layer_.get(); }
  void setLayer(std::unique_ptr<Layer> layer);

  // Display.
  bool inLiveResize() const { return in_live_resize_; }
  // The window tells its views when a user-driven resize starts and ends.
  void setInLiveResize(bool live) { in_live_resize_ = live; }
  bool needsDisplay() const { return needs_display_; }
  void setNeedsDisplay(bool needs) { needs_display_ = needs; }
  // Draws this view and its subviews into the current graphics context.
  void display();
  virtual void drawRect(const Rect& dirty_rect);

  // Tracking areas and drop types.
  void addTrackingArea(std::unique_ptr<TrackingArea> area);
  const std::vector<std::unique_ptr<TrackingArea>>& trackingAreas() const {
    return tracking_areas_;
  }
  void registerForDraggedTypes(const std::vector<std::string>& types);
  const std::vector<std::string>& registeredDraggedTypes() const {
    return dragged_types_;
  }

  // Responder. Mouse, key and scroll events a view does not handle pass to
  // its superview.
  virtual bool acceptsFirstResponder() { return false; }
  virtual bool becomeFirstResponder() { return true; }
  virtual bool resignFirstResponder() { return true; }
  virtual bool canBecomeKeyView() { return false; }
  virtual TextInputContext* inputContext() { return nullptr; }
  virtual void mouseDown(const Event& event);
  virtual void mouseUp(const Event& event);
  virtual void rightMouseDown(const Event& event);
  virtual void rightMouseUp(const Event& event);
  virtual void otherMouseDown(const Event& event);
  virtual void otherMouseUp(const Event& event);
  virtual void mouseMoved(const Event& event);
  virtual void mouseDragged(const Event& event);
  virtual void rightMouseDragged(const Event& event);
  virtual void otherMouseDragged(const Event& event);
  virtual void mouseEntered(const Event& event);
  virtual void mouseExited(const Event& event);
  virtual void keyDown(const Event& event);
  virtual void keyUp(const Event& event);
  virtual void flagsChanged(const Event& event);
  virtual void scrollWheel(const Event& event);
  // Delivers |event| to the handler of its type.
  void dispatchEvent(const Event& event);

  // DraggingDestination: refuses every drag unless overridden.
  DragOperation draggingEntered(const DraggingInfo& info) override;
  DragOperation draggingUpdated(const DraggingInfo& info) override;
  void draggingExited(const DraggingInfo* info) override;
  bool prepareForDragOperation(const DraggingInfo& info) override;
  bool performDragOperation(const DraggingInfo& info) override;

 private:
  Rect frame_;
  uint32_t autoresizing_mask_ = NSViewNotSizable;
  View* superview_ = nullptr;
  Window* window_ = nullptr;
  std::vector<std::unique_ptr<View>> subviews_;
  bool wants_layer_ = false;
  std::unique_ptr<Layer> layer_;
  bool in_live_resize_ = false;
  bool needs_display_ = false;
  std::vector<std::unique_ptr<TrackingArea>> tracking_areas_;
  std::vector<std::string> dragged_types_;
};

}  // namespace desktop

#endif  // QOR_DESKTOP_VIEW_H_
