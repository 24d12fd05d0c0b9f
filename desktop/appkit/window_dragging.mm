#include "desktop/appkit/window_dragging.h"

#import <AppKit/AppKit.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "desktop/appkit/appkit_pasteboard.h"
#include "desktop/appkit/appkit_window.h"
#include "desktop/appkit/host_view.h"
#include "desktop/pasteboard.h"
#include "desktop/view.h"

using desktop::appkit::AppKitWindow;
using desktop::appkit::DragPhase;

// A drag this window started: answers AppKit's drag-source questions
// (the older protocol, the one GNUstep has) from the desktop source.
@interface QORDragSource : NSObject {
  desktop::DraggingSource* source_;
}
- (id)initWithSource:(desktop::DraggingSource*)source;
@end

@implementation QORDragSource
- (id)initWithSource:(desktop::DraggingSource*)source {
  self = [super init];
  if (self)
    source_ = source;
  return self;
}
- (NSDragOperation)draggingSourceOperationMaskForLocal:(BOOL)local {
  return static_cast<NSDragOperation>(
      source_->draggingSessionSourceOperationMaskForDraggingContext(
          local ? desktop::NSDraggingContextWithinApplication
                : desktop::NSDraggingContextOutsideApplication));
}
- (NSArray*)namesOfPromisedFilesDroppedAtDestination:(NSURL*)destination {
  std::optional<std::vector<std::string>> names =
      source_->namesOfPromisedFilesDroppedAtDestination(
          [[destination absoluteString] UTF8String]);
  if (!names)
    return nil;
  NSMutableArray* result = [NSMutableArray array];
  for (const std::string& name : *names)
    [result addObject:[NSString stringWithUTF8String:name.c_str()]];
  return result;
}
- (void)draggedImage:(NSImage*)image
             endedAt:(NSPoint)point
           operation:(NSDragOperation)operation {
  (void)image;
  source_->draggedImageEndedAt(desktop::Point{point.x, point.y},
                               static_cast<desktop::DragOperation>(operation));
}
@end

// Drops: passed to the desktop view under the pointer that registered for
// one of the drag's types.
@implementation QORHostView (Dragging)
- (NSDragOperation)draggingEntered:(id<NSDraggingInfo>)info {
  if (!owner_)
    return NSDragOperationNone;
  return static_cast<NSDragOperation>(
      static_cast<AppKitWindow*>(owner_)->nativeDragging(DragPhase::kEntered,
                                                         (void*)info));
}
- (NSDragOperation)draggingUpdated:(id<NSDraggingInfo>)info {
  if (!owner_)
    return NSDragOperationNone;
  return static_cast<NSDragOperation>(
      static_cast<AppKitWindow*>(owner_)->nativeDragging(DragPhase::kUpdated,
                                                         (void*)info));
}
- (void)draggingExited:(id<NSDraggingInfo>)info {
  if (owner_)
    static_cast<AppKitWindow*>(owner_)->nativeDragging(DragPhase::kExited,
                                                       (void*)info);
}
- (BOOL)prepareForDragOperation:(id<NSDraggingInfo>)info {
  return owner_ && static_cast<AppKitWindow*>(owner_)->nativeDragging(
                       DragPhase::kPrepare, (void*)info) != 0;
}
- (BOOL)performDragOperation:(id<NSDraggingInfo>)info {
  return owner_ && static_cast<AppKitWindow*>(owner_)->nativeDragging(
                       DragPhase::kPerform, (void*)info) != 0;
}
@end

namespace desktop {
namespace appkit {

namespace {

// What a desktop drop target sees of a native drag.
class NativeDraggingInfo : public DraggingInfo {
 public:
  NativeDraggingInfo(id<NSDraggingInfo> info, Point location)
      : info_(info),
        location_(location),
        pasteboard_(Pasteboard::pasteboardWithName(
            DesktopTypeName([[[info draggingPasteboard] name] UTF8String]))) {}
  Point draggingLocation() const override { return location_; }
  Pasteboard* draggingPasteboard() const override { return pasteboard_; }
  DragOperation draggingSourceOperationMask() const override {
    return static_cast<DragOperation>([info_ draggingSourceOperationMask]);
  }

 private:
  id<NSDraggingInfo> info_;
  Point location_;
  Pasteboard* pasteboard_;
};

// The picture that follows the pointer during a drag: a small grey square.
NSImage* DragPicture() {
  static NSImage* picture = nil;
  if (!picture) {
    picture = [[NSImage alloc] initWithSize:NSMakeSize(16, 16)];
    [picture lockFocus];
    [[NSColor colorWithDeviceWhite:0.5 alpha:0.6] set];
    NSRectFill(NSMakeRect(0, 0, 16, 16));
    [picture unlockFocus];
  }
  return picture;
}

// The deepest view under |location| in |root|'s tree that takes one of
// |offered|, or null.
View* DropTargetAt(View* root,
                   const Point& location,
                   const std::vector<std::string>& offered) {
  if (!root)
    return nullptr;
  for (View* v = root->hitTest(location); v; v = v->superview()) {
    for (const std::string& type : v->registeredDraggedTypes()) {
      if (std::find(offered.begin(), offered.end(), type) != offered.end())
        return v;
    }
  }
  return nullptr;
}

}  // namespace

long WindowDragging::Dragging(DragPhase phase, void* native_info, View* root) {
  id<NSDraggingInfo> info = (id<NSDraggingInfo>)native_info;
  const NSPoint at = [info draggingLocation];
  const Point location{at.x, at.y};
  NativeDraggingInfo desktop_info(info, location);
  const std::vector<std::string> offered =
      desktop_info.draggingPasteboard()
          ? desktop_info.draggingPasteboard()->types()
          : std::vector<std::string>();
  View* target = DropTargetAt(root, location, offered);
  if (phase != DragPhase::kEntered && target != target_ && target_) {
    target_->draggingExited(&desktop_info);
    target_ = nullptr;
    if (phase == DragPhase::kUpdated && target)
      phase = DragPhase::kEntered;  // entered another view
  }
  switch (phase) {
    case DragPhase::kEntered:
      target_ = target;
      return target ? static_cast<long>(target->draggingEntered(desktop_info))
                    : 0;
    case DragPhase::kUpdated:
      if (!target_ && target) {
        target_ = target;
        return static_cast<long>(target->draggingEntered(desktop_info));
      }
      return target_ ? static_cast<long>(target_->draggingUpdated(desktop_info))
                     : 0;
    case DragPhase::kExited:
      if (target_)
        target_->draggingExited(&desktop_info);
      target_ = nullptr;
      return 0;
    case DragPhase::kPrepare:
      return target_ && target_->prepareForDragOperation(desktop_info);
    case DragPhase::kPerform:
      break;
  }
  View* performer = target_;
  target_ = nullptr;
  return performer && performer->performDragOperation(desktop_info);
}

void WindowDragging::RegisterDraggedTypes(const View* root) {
  std::vector<std::string> types;
  std::vector<const View*> pending;
  if (root)
    pending.push_back(root);
  while (!pending.empty()) {
    const View* view = pending.back();
    pending.pop_back();
    for (const std::string& type : view->registeredDraggedTypes()) {
      if (std::find(types.begin(), types.end(), type) == types.end())
        types.push_back(type);
    }
    for (const auto& child : view->subviews())
      pending.push_back(child.get());
  }
  NSMutableArray* native = [NSMutableArray array];
  for (const std::string& type : types)
    [native addObject:NativeTypeName(type)];
  NSView* host = static_cast<NSView*>(host_view_);
  [host unregisterDraggedTypes];
  if ([native count])
    [host registerForDraggedTypes:native];
}

void WindowDragging::DragImage(const DragImageRequest& request,
                               const View* root) {
  RegisterDraggedTypes(root);
  NSView* host = static_cast<NSView*>(host_view_);
  NSWindow* window = [host window];
  NSPasteboard* pasteboard = nil;
  if (auto* native = dynamic_cast<AppKitPasteboard*>(request.pasteboard))
    pasteboard = static_cast<NSPasteboard*>(native->nativePasteboard());
  if (!pasteboard)
    pasteboard = [NSPasteboard pasteboardWithName:NativeTypeName(NSDragPboard)];
  NSEvent* event = [NSApp currentEvent];
  if (!event || [event window] != window) {
    event = [NSEvent mouseEventWithType:NSLeftMouseDragged
                               location:NSMakePoint(request.at.x, request.at.y)
                          modifierFlags:0
                              timestamp:request.event.timestamp()
                           windowNumber:[window windowNumber]
                                context:nil
                            eventNumber:0
                             clickCount:1
                               pressure:1.0];
  }
  QORDragSource* source = [[QORDragSource alloc] initWithSource:request.source];
  @try {
    // GNUstep has only this older drag API (no dragging sessions); it runs
    // its own loop and returns once the drag has ended.
    [host dragImage:DragPicture()
                 at:NSMakePoint(request.at.x, request.at.y)
             offset:NSMakeSize(request.offset.width, request.offset.height)
              event:event
         pasteboard:pasteboard
             source:source
          slideBack:request.slide_back ? YES : NO];
  } @catch (NSException* exception) {
    NSLog(@"drag failed: %@", [exception reason]);
  }
  [source release];
}

}  // namespace appkit
}  // namespace desktop
