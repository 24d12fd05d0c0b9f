/*
 * Builds mouse events from explicit arguments and looks up scroll deltas by field.
 */
#include "desktop/event.h"

namespace desktop {

// static
Event Event::mouseEventWithType(EventType type,
                                const Point& location,
                                uint64_t modifier_flags,
                                double timestamp,
                                int window_number,
                                int event_number,
                                int click_count,
                                float pressure) {
  // Fields with no argument here keep their defaults, so characters are empty and
  // respondsToPhase() stays false.
  Event e(type);
  e.location_ = location;
  e.modifier_flags_ = modifier_flags;
  e.timestamp_ = timestamp;
  e.window_number_ = window_number;
  e.event_number_ = event_number;
  e.click_count_ = click_count;
  e.pressure_ = pressure;
  return e;
}

int64_t Event::integerValueField(CGEventField field) const {
  // After set_scroll_point_deltas(3, -5), Axis1 gives -5 and Axis2 gives 3; a value cast from
  // outside the enum gives 0.
  switch (field) {
    case kCGScrollWheelEventPointDeltaAxis1:
      return delta_axis1_;
    case kCGScrollWheelEventPointDeltaAxis2:
      return delta_axis2_;
  }
  return 0;
}

}  // namespace desktop
