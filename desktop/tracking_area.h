// A tracking area: the region of a view in which the window reports pointer
// movement to an owner, with AppKit's option bits.

#ifndef QOR_DESKTOP_TRACKING_AREA_H_
#define QOR_DESKTOP_TRACKING_AREA_H_

#include <cstdint>

#include "desktop/geometry.h"

namespace desktop {

class View;

constexpr uint32_t NSTrackingMouseEnteredAndExited = 0x01;
constexpr uint32_t NSTrackingMouseMoved = 0x02;
constexpr uint32_t NSTrackingCursorUpdate = 0x04;
constexpr uint32_t NSTrackingActiveWhenFirstResponder = 0x10;
constexpr uint32_t NSTrackingActiveInKeyWindow = 0x20;
constexpr uint32_t NSTrackingActiveInActiveApp = 0x40;
constexpr uint32_t NSTrackingActiveAlways = 0x80;
constexpr uint32_t NSTrackingInVisibleRect = 0x200;

class TrackingArea {
 public:
  TrackingArea(const Rect& rect, uint32_t options, View* owner)
      : rect_(rect), options_(options), owner_(owner) {}

  const Rect& rect() const { return rect_; }
  uint32_t options() const { return options_; }
  View* owner() const { return owner_; }

 private:
  Rect rect_;
  uint32_t options_;
  View* owner_;  // not owned
};

}  // namespace desktop

#endif  // QOR_DESKTOP_TRACKING_AREA_H_
