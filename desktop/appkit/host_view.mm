#include "desktop/appkit/host_view.h"

#include "desktop/appkit/appkit_window.h"
#include "desktop/appkit/native_input_translation.h"
#include "desktop/appkit/native_text.h"
#include "desktop/event.h"

using desktop::appkit::AppKitWindow;

namespace {

bool IsKeyEvent(desktop::EventType type) {
  return type == desktop::NSKeyDown || type == desktop::NSKeyUp;
}

bool HasClickCount(desktop::EventType type) {
  switch (type) {
    case desktop::NSLeftMouseDown:
    case desktop::NSLeftMouseUp:
    case desktop::NSRightMouseDown:
    case desktop::NSRightMouseUp:
    case desktop::NSOtherMouseDown:
    case desktop::NSOtherMouseUp:
      return true;
    default:
      return false;
  }
}

// The desktop event for |native|, seen as |type| at |location| (the host
// view's coordinates, which are the window's).
desktop::Event TranslateEvent(NSEvent* native,
                              desktop::EventType type,
                              NSPoint location) {
  using desktop::appkit::Utf16Of;
  desktop::Event event(type);
  event.set_location(desktop::Point{location.x, location.y});
  uint64_t flags = static_cast<uint64_t>([native modifierFlags]) & 0xFFFF0000u;
#ifdef GNUSTEP
  flags = desktop::appkit::ModifierFlagsFromGNUstep(flags);
#endif
  event.set_modifier_flags(flags);
  event.set_timestamp([native timestamp]);
  event.set_window_number(static_cast<int>([native windowNumber]));
  if (IsKeyEvent(type) || type == desktop::NSFlagsChanged) {
#ifdef GNUSTEP
    event.set_key_code(
        desktop::appkit::VirtualKeyCodeFromX11([native keyCode]));
#else
    event.set_key_code([native keyCode]);
#endif
  }
  if (IsKeyEvent(type)) {
    event.set_characters(Utf16Of([native characters]));
    event.set_characters_ignoring_modifiers(
        Utf16Of([native charactersIgnoringModifiers]));
  }
  // Asking a non-mouse event for its click count raises.
  if (HasClickCount(type))
    event.set_click_count(static_cast<int>([native clickCount]));
  if (type == desktop::NSScrollWheel) {
#ifdef GNUSTEP
    // One unit per notch, and no pixel deltas: make them.
    event.set_scroll_point_deltas(
        desktop::appkit::PointDeltaFromNotches([native deltaX]),
        desktop::appkit::PointDeltaFromNotches([native deltaY]));
#else
    const double scale = [native hasPreciseScrollingDeltas]
                             ? 1.0
                             : desktop::appkit::kPixelsPerWheelNotch;
    event.set_scroll_point_deltas(
        static_cast<int64_t>([native scrollingDeltaX] * scale),
        static_cast<int64_t>([native scrollingDeltaY] * scale));
    event.set_phase(static_cast<desktop::EventPhase>([native phase]));
#endif
  }
  return event;
}

}  // namespace

@implementation QORHostView

- (id)initWithFrame:(NSRect)frame owner:(void*)owner {
  self = [super initWithFrame:frame];
  if (self) {
    owner_ = owner;
    tracking_tag_ = 0;
  }
  return self;
}

- (void)detach {
  owner_ = nullptr;
}

- (BOOL)isFlipped {
  return NO;
}

- (BOOL)isOpaque {
  return YES;
}

- (BOOL)acceptsFirstResponder {
  return YES;
}

// The page's GL view inside takes no events of its own: everything within
// the host view is the host view's.
- (NSView*)hitTest:(NSPoint)point {
  NSView* hit = [super hitTest:point];
  return hit ? self : nil;
}

// The click that brings the window back to the front only does that: it does
// not reach the page, which was covered until then.
- (BOOL)acceptsFirstMouse:(NSEvent*)event {
  (void)event;
  return NO;
}

// Mouse moves need a tracking rectangle: addTrackingRect: exists on every
// AppKit, tracking areas do not.
- (void)resetTracking {
  if (tracking_tag_)
    [self removeTrackingRect:tracking_tag_];
  tracking_tag_ = [self addTrackingRect:[self bounds]
                                  owner:self
                               userData:NULL
                           assumeInside:NO];
}

- (void)viewDidMoveToWindow {
  [self resetTracking];
}

- (void)setFrameSize:(NSSize)size {
  [super setFrameSize:size];
  if ([self window])
    [self resetTracking];
}

- (void)drawRect:(NSRect)dirty {
  if (!owner_)
    return;
  @try {
    static_cast<AppKitWindow*>(owner_)->nativeDraw(
        [self bounds].size.height,
        desktop::MakeRect(dirty.origin.x, dirty.origin.y, dirty.size.width,
                          dirty.size.height));
  } @catch (NSException* exception) {
    NSLog(@"drawing failed: %@", [exception reason]);
  }
}

- (void)deliver:(NSEvent*)native as:(unsigned)event_type {
  const desktop::EventType type = static_cast<desktop::EventType>(event_type);
  if (!owner_)
    return;
  @try {
    NSPoint location = [self convertPoint:[native locationInWindow]
                                 fromView:nil];
    static_cast<AppKitWindow*>(owner_)->sendEvent(
        TranslateEvent(native, type, location));
  } @catch (NSException* exception) {
    NSLog(@"event dropped: %@", [exception reason]);
  }
}

// Each handler knows its button, so GNUstep's X button numbers (left 1,
// middle 2, right 3) never reach the desktop views.
- (void)mouseDown:(NSEvent*)e {
  [self deliver:e as:desktop::NSLeftMouseDown];
}
- (void)mouseUp:(NSEvent*)e {
  [self deliver:e as:desktop::NSLeftMouseUp];
}
- (void)rightMouseDown:(NSEvent*)e {
  [self deliver:e as:desktop::NSRightMouseDown];
}
- (void)rightMouseUp:(NSEvent*)e {
  [self deliver:e as:desktop::NSRightMouseUp];
}
- (void)otherMouseDown:(NSEvent*)e {
  [self deliver:e as:desktop::NSOtherMouseDown];
}
- (void)otherMouseUp:(NSEvent*)e {
  [self deliver:e as:desktop::NSOtherMouseUp];
}
- (void)mouseMoved:(NSEvent*)e {
  [self deliver:e as:desktop::NSMouseMoved];
}
- (void)mouseDragged:(NSEvent*)e {
  [self deliver:e as:desktop::NSLeftMouseDragged];
}
- (void)rightMouseDragged:(NSEvent*)e {
  [self deliver:e as:desktop::NSRightMouseDragged];
}
- (void)otherMouseDragged:(NSEvent*)e {
  [self deliver:e as:desktop::NSOtherMouseDragged];
}
- (void)mouseEntered:(NSEvent*)e {
  [self deliver:e as:desktop::NSMouseEntered];
}
- (void)mouseExited:(NSEvent*)e {
  [self deliver:e as:desktop::NSMouseExited];
}
- (void)keyDown:(NSEvent*)e {
  [self deliver:e as:desktop::NSKeyDown];
}
- (void)keyUp:(NSEvent*)e {
  [self deliver:e as:desktop::NSKeyUp];
}
- (void)flagsChanged:(NSEvent*)e {
  [self deliver:e as:desktop::NSFlagsChanged];
}
- (void)scrollWheel:(NSEvent*)e {
  [self deliver:e as:desktop::NSScrollWheel];
}

@end
