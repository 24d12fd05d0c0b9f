// The AppKit window's one native view: it fills the content area, runs the
// page drawing's AppKit pass (through its owner's nativeDraw) and hands every
// native mouse, key and wheel event, translated to a desktop event, to its
// owner's sendEvent. Its text input (host_view_text_input.h) and drag
// destination (window_dragging.h) methods are categories in units of their
// own. Objective-C++ only; the owner detaches it before it goes.

#ifndef QOR_DESKTOP_APPKIT_HOST_VIEW_H_
#define QOR_DESKTOP_APPKIT_HOST_VIEW_H_

#import <AppKit/AppKit.h>

@interface QORHostView : NSView {
 @protected
  void* owner_;  // AppKitWindow*; C++ classes have no type encoding
  NSTrackingRectTag tracking_tag_;
}
- (id)initWithFrame:(NSRect)frame owner:(void*)owner;
- (void)detach;
- (void)resetTracking;
@end

#endif  // QOR_DESKTOP_APPKIT_HOST_VIEW_H_
