// An input event as the windowing layer delivers it to views: type, location
// in the window, modifier flags, key code and characters, click count, scroll
// phase and deltas. Constants carry AppKit's names and values so a platform
// adapter can copy them straight from the native event.

#ifndef QOR_DESKTOP_EVENT_H_
#define QOR_DESKTOP_EVENT_H_

#include <cstdint>
#include <string>

#include "desktop/geometry.h"

namespace desktop {

enum EventType : uint32_t {
  NSLeftMouseDown = 1,
  NSLeftMouseUp = 2,
  NSRightMouseDown = 3,
  NSRightMouseUp = 4,
  NSMouseMoved = 5,
  NSLeftMouseDragged = 6,
  NSRightMouseDragged = 7,
  NSMouseEntered = 8,
  NSMouseExited = 9,
  NSKeyDown = 10,
  NSKeyUp = 11,
  NSFlagsChanged = 12,
  NSScrollWheel = 22,
  NSOtherMouseDown = 25,
  NSOtherMouseUp = 26,
  NSOtherMouseDragged = 27,
};

// Mask of one event type, for event monitors.
constexpr uint64_t EventMaskFromType(EventType type) {
  return uint64_t{1} << type;
}
constexpr uint64_t NSScrollWheelMask = EventMaskFromType(NSScrollWheel);

// Modifier flags (device-independent bits of an event's modifier flags).
constexpr uint64_t NSAlphaShiftKeyMask = 1 << 16;
constexpr uint64_t NSShiftKeyMask = 1 << 17;
constexpr uint64_t NSControlKeyMask = 1 << 18;
constexpr uint64_t NSAlternateKeyMask = 1 << 19;
constexpr uint64_t NSCommandKeyMask = 1 << 20;
constexpr uint64_t NSNumericPadKeyMask = 1 << 21;
constexpr uint64_t NSFunctionKeyMask = 1 << 23;

// Phases of a scroll gesture.
enum EventPhase : uint32_t {
  NSEventPhaseNone = 0,
  NSEventPhaseBegan = 1 << 0,
  NSEventPhaseStationary = 1 << 1,
  NSEventPhaseChanged = 1 << 2,
  NSEventPhaseEnded = 1 << 3,
  NSEventPhaseCancelled = 1 << 4,
  NSEventPhaseMayBegin = 1 << 5,
};

// Integer fields of the underlying graphics event that scroll handling reads.
enum CGEventField : uint32_t {
  kCGScrollWheelEventPointDeltaAxis1 = 96,  // vertical
  kCGScrollWheelEventPointDeltaAxis2 = 97,  // horizontal
};

class Event {
 public:
  Event() = default;
  explicit Event(EventType type) : type_(type) {}

  // The event AppKit builds for a programmatic mouse event.
  static Event mouseEventWithType(EventType type,
                                  const Point& location,
                                  uint64_t modifier_flags,
                                  double timestamp,
                                  int window_number,
                                  int event_number,
                                  int click_count,
                                  float pressure);

  EventType type() const { return type_; }
  Point locationInWindow() const { return location_; }
  uint64_t modifierFlags() const { return modifier_flags_; }
  uint16_t keyCode() const { return key_code_; }
  const std::u16string& characters() const { return characters_; }
  const std::u16string& charactersIgnoringModifiers() const {
    return characters_ignoring_modifiers_;
  }
  int clickCount() const { return click_count_; }
  double timestamp() const { return timestamp_; }
  int windowNumber() const { return window_number_; }
  int eventNumber() const { return event_number_; }
  float pressure() const { return pressure_; }
  // Whether the event answers -phase (older systems' events do not).
  bool respondsToPhase() const { return responds_to_phase_; }
  EventPhase phase() const { return phase_; }
  // The value of |field| of the underlying graphics event (0 when unset).
  int64_t integerValueField(CGEventField field) const;

  // Builders, for the platform adapter and for tests.
  Event& set_type(EventType type) {
    type_ = type;
    return *this;
  }
  Event& set_location(const Point& p) {
    location_ = p;
    return *this;
  }
  Event& set_modifier_flags(uint64_t flags) {
    modifier_flags_ = flags;
    return *this;
  }
  Event& set_key_code(uint16_t code) {
    key_code_ = code;
    return *this;
  }
  Event& set_characters(const std::u16string& chars) {
    characters_ = chars;
    return *this;
  }
  Event& set_characters_ignoring_modifiers(const std::u16string& chars) {
    characters_ignoring_modifiers_ = chars;
    return *this;
  }
  Event& set_click_count(int count) {
    click_count_ = count;
    return *this;
  }
  Event& set_timestamp(double ts) {
    timestamp_ = ts;
    return *this;
  }
  Event& set_window_number(int number) {
    window_number_ = number;
    return *this;
  }
  // Gives the event a phase (and so makes it answer -phase).
  Event& set_phase(EventPhase phase) {
    responds_to_phase_ = true;
    phase_ = phase;
    return *this;
  }
  Event& set_scroll_point_deltas(int64_t horizontal, int64_t vertical) {
    delta_axis2_ = horizontal;
    delta_axis1_ = vertical;
    return *this;
  }

 private:
  EventType type_ = NSMouseMoved;
  Point location_;
  uint64_t modifier_flags_ = 0;
  uint16_t key_code_ = 0;
  std::u16string characters_;
  std::u16string characters_ignoring_modifiers_;
  int click_count_ = 0;
  double timestamp_ = 0;
  int window_number_ = 0;
  int event_number_ = 0;
  float pressure_ = 0;
  bool responds_to_phase_ = false;
  EventPhase phase_ = NSEventPhaseNone;
  int64_t delta_axis1_ = 0;
  int64_t delta_axis2_ = 0;
};

}  // namespace desktop

#endif  // QOR_DESKTOP_EVENT_H_
