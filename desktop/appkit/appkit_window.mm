#include "desktop/appkit/appkit_window.h"

#import <AppKit/AppKit.h>

#ifdef __APPLE__
#include <OpenGL/gl.h>
#else
#include <GL/gl.h>
#endif

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#ifdef GNUSTEP
#import <GNUstepGUI/GSDisplayServer.h>
#endif

#include "desktop/appkit/appkit_graphics_context.h"
#include "desktop/appkit/appkit_pasteboard.h"
#include "desktop/appkit/gl_page_texture.h"
#include "desktop/appkit/gl_sub_buffer.h"
#include "desktop/appkit/native_input_translation.h"
#include "desktop/appkit/owned_helper.h"
#include "desktop/appkit/software_page_frame.h"
#include "desktop/appkit/x_shm_window_surface.h"
#include "desktop/drag_session.h"
#include "desktop/event.h"
#include "desktop/pasteboard.h"
#include "desktop/text_input_client.h"
#include "desktop/text_input_context.h"
#include "desktop/ui_services.h"

using desktop::appkit::AppKitWindow;

namespace {

std::u16string Utf16Of(NSString* text) {
  std::u16string result;
  if (!text)
    return result;
  const NSUInteger length = [text length];
  result.reserve(length);
  for (NSUInteger i = 0; i < length; ++i)
    result.push_back(static_cast<char16_t>([text characterAtIndex:i]));
  return result;
}

// The text of an NSString or NSAttributedString argument.
std::u16string TextOf(id string) {
  if ([string isKindOfClass:[NSAttributedString class]])
    return Utf16Of([string string]);
  if ([string isKindOfClass:[NSString class]])
    return Utf16Of(string);
  return std::u16string();
}

desktop::TextRange TextRangeOf(NSRange range) {
  desktop::TextRange result;
  result.location = range.location == NSNotFound
                        ? desktop::kNotFound
                        : static_cast<size_t>(range.location);
  result.length = static_cast<size_t>(range.length);
  return result;
}

NSRange NSRangeOf(const desktop::TextRange& range) {
  return NSMakeRange(range.location == desktop::kNotFound
                         ? static_cast<NSUInteger>(NSNotFound)
                         : static_cast<NSUInteger>(range.location),
                     static_cast<NSUInteger>(range.length));
}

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

namespace {

// What a desktop drop target sees of a native drag.
class NativeDraggingInfo : public desktop::DraggingInfo {
 public:
  NativeDraggingInfo(id<NSDraggingInfo> info, desktop::Point location)
      : info_(info),
        location_(location),
        pasteboard_(desktop::Pasteboard::pasteboardWithName(
            desktop::appkit::DesktopTypeName(
                [[[info draggingPasteboard] name] UTF8String]))) {}
  desktop::Point draggingLocation() const override { return location_; }
  desktop::Pasteboard* draggingPasteboard() const override {
    return pasteboard_;
  }
  desktop::DragOperation draggingSourceOperationMask() const override {
    return static_cast<desktop::DragOperation>(
        [info_ draggingSourceOperationMask]);
  }

 private:
  id<NSDraggingInfo> info_;
  desktop::Point location_;
  desktop::Pasteboard* pasteboard_;
};

}  // namespace

// Windows that host a browser view may become the key window even without a
// title bar (a locked-down window has none), so key input reaches the page.
@interface QORWindow : NSWindow
@end

@implementation QORWindow
- (BOOL)canBecomeKeyWindow {
  return YES;
}
- (BOOL)canBecomeMainWindow {
  return YES;
}
@end

// The window's one native view: draws the page and the desktop views and
// hands every event to its owner.
@interface QORHostView : NSView <NSTextInputClient> {
  void* owner_;  // AppKitWindow*; C++ classes have no type encoding
  NSTrackingRectTag tracking_tag_;
}
- (id)initWithFrame:(NSRect)frame owner:(void*)owner;
- (void)detach;
- (void)resetTracking;
- (void)interpretCurrentKey;
@end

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

// Drops: passed to the desktop view under the pointer that registered for
// one of the drag's types.
- (NSDragOperation)draggingEntered:(id<NSDraggingInfo>)info {
  if (!owner_)
    return NSDragOperationNone;
  return static_cast<NSDragOperation>(
      static_cast<AppKitWindow*>(owner_)->nativeDragging(0, (void*)info));
}
- (NSDragOperation)draggingUpdated:(id<NSDraggingInfo>)info {
  if (!owner_)
    return NSDragOperationNone;
  return static_cast<NSDragOperation>(
      static_cast<AppKitWindow*>(owner_)->nativeDragging(1, (void*)info));
}
- (void)draggingExited:(id<NSDraggingInfo>)info {
  if (owner_)
    static_cast<AppKitWindow*>(owner_)->nativeDragging(2, (void*)info);
}
- (BOOL)prepareForDragOperation:(id<NSDraggingInfo>)info {
  return owner_ && static_cast<AppKitWindow*>(owner_)->nativeDragging(
                       3, (void*)info) != 0;
}
- (BOOL)performDragOperation:(id<NSDraggingInfo>)info {
  return owner_ && static_cast<AppKitWindow*>(owner_)->nativeDragging(
                       4, (void*)info) != 0;
}

// The input method's side (NSTextInputClient, and the older NSTextInput
// selectors GNUstep's input manager sends): passed to the desktop view that
// is the first responder, when it is a text input client.
- (desktop::TextInputClient*)textClient {
  return owner_ ? static_cast<AppKitWindow*>(owner_)->textInputClient()
                : nullptr;
}

- (void)insertText:(id)string replacementRange:(NSRange)range {
  if (desktop::TextInputClient* client = [self textClient])
    client->insertText(TextOf(string), TextRangeOf(range));
}

- (void)insertText:(id)string {
  [self insertText:string replacementRange:NSMakeRange(NSNotFound, 0)];
}

- (void)setMarkedText:(id)string
        selectedRange:(NSRange)selected
     replacementRange:(NSRange)replacement {
  if (desktop::TextInputClient* client = [self textClient]) {
    client->setMarkedText(TextOf(string), TextRangeOf(selected),
                          TextRangeOf(replacement));
  }
}

- (void)setMarkedText:(id)string selectedRange:(NSRange)selected {
  [self setMarkedText:string
         selectedRange:selected
      replacementRange:NSMakeRange(NSNotFound, 0)];
}

- (void)unmarkText {
  if (desktop::TextInputClient* client = [self textClient])
    client->unmarkText();
}

- (BOOL)hasMarkedText {
  desktop::TextInputClient* client = [self textClient];
  return client && client->hasMarkedText();
}

- (NSRange)markedRange {
  desktop::TextInputClient* client = [self textClient];
  return client ? NSRangeOf(client->markedRange()) : NSMakeRange(NSNotFound, 0);
}

- (NSRange)selectedRange {
  desktop::TextInputClient* client = [self textClient];
  return client ? NSRangeOf(client->selectedRange())
                : NSMakeRange(NSNotFound, 0);
}

- (NSArray*)validAttributesForMarkedText {
  return [NSArray array];
}

- (NSAttributedString*)attributedSubstringForProposedRange:(NSRange)range
                                               actualRange:
                                                   (NSRangePointer)actual {
  (void)range;
  if (actual)
    *actual = NSMakeRange(NSNotFound, 0);
  return nil;  // the page's text is not available here
}

- (NSUInteger)characterIndexForPoint:(NSPoint)point {
  desktop::TextInputClient* client = [self textClient];
  if (!client)
    return NSNotFound;
  const size_t index =
      client->characterIndexForPoint(desktop::Point{point.x, point.y});
  return index == desktop::kNotFound ? static_cast<NSUInteger>(NSNotFound)
                                     : static_cast<NSUInteger>(index);
}

- (NSRect)firstRectForCharacterRange:(NSRange)range
                         actualRange:(NSRangePointer)actual {
  desktop::TextInputClient* client = [self textClient];
  if (!client)
    return NSZeroRect;
  desktop::TextRange covered;
  const desktop::Rect rect =
      client->firstRectForCharacterRange(TextRangeOf(range), &covered);
  if (actual)
    *actual = NSRangeOf(covered);
  return NSMakeRect(rect.origin.x, rect.origin.y, rect.size.width,
                    rect.size.height);
}

- (NSRect)firstRectForCharacterRange:(NSRange)range {
  return [self firstRectForCharacterRange:range actualRange:NULL];
}

- (void)doCommandBySelector:(SEL)selector {
  if (desktop::TextInputClient* client = [self textClient])
    client->doCommandBySelector([NSStringFromSelector(selector) UTF8String]);
}

// Offers the key event being handled to the input method, which answers
// through the methods above.
- (void)interpretCurrentKey {
  NSEvent* current = [NSApp currentEvent];
  if (current && [current type] == NSKeyDown)
    [self interpretKeyEvents:[NSArray arrayWithObject:current]];
}

@end

// The page drawn with OpenGL: fills the host view, draws the page texture
// and the desktop views, and leaves every event to the host view.
@interface QORGLPageView : NSOpenGLView {
  void* owner_;  // AppKitWindow*
}
- (id)initWithFrame:(NSRect)frame
        pixelFormat:(NSOpenGLPixelFormat*)format
              owner:(void*)owner;
- (void)detach;
- (void)drawPage:(BOOL)whole;
@end

@implementation QORGLPageView

- (id)initWithFrame:(NSRect)frame
        pixelFormat:(NSOpenGLPixelFormat*)format
              owner:(void*)owner {
  self = [super initWithFrame:frame pixelFormat:format];
  if (self)
    owner_ = owner;
  return self;
}

- (void)detach {
  owner_ = nullptr;
}

- (BOOL)isOpaque {
  return YES;
}

- (BOOL)acceptsFirstResponder {
  return NO;
}

- (NSView*)hitTest:(NSPoint)point {
  (void)point;
  return nil;
}

- (void)drawRect:(NSRect)dirty {
  (void)dirty;
  [self drawPage:YES];
}

// Draws straight into the GL context: no AppKit drawing pass (the window's
// backing store has nothing to add over a GL view and would only be copied
// to the screen again). |whole| redraws everything, else only what changed.
- (void)drawPage:(BOOL)whole {
  if (!owner_ || ![self window])
    return;
  @try {
    [[self openGLContext] makeCurrentContext];
    const NSRect bounds = [self bounds];
    if (static_cast<AppKitWindow*>(owner_)->nativeDrawOpenGL(
            static_cast<int>(bounds.size.width),
            static_cast<int>(bounds.size.height), whole)) {
      [[self openGLContext] flushBuffer];
    }
  } @catch (NSException* exception) {
    NSLog(@"drawing failed: %@", [exception reason]);
  }
}

@end

// Asks the owner, on a timer, to look after its shared-memory surface.
@interface QORSurfacePoller : QOROwnedHelper
- (void)poll:(NSTimer*)timer;
@end

@implementation QORSurfacePoller

- (void)poll:(NSTimer*)timer {
  (void)timer;
  if (!owner_)
    return;
  @try {
    static_cast<AppKitWindow*>(owner_)->nativePollSurface();
  } @catch (NSException* exception) {
    NSLog(@"drawing failed: %@", [exception reason]);
  }
}

@end

// The native window's delegate: passes closing, resizing and key changes to
// the owner.
@interface QORWindowObserver : QOROwnedHelper
@end

@implementation QORWindowObserver

- (BOOL)windowShouldClose:(id)sender {
  (void)sender;
  return owner_ ? static_cast<AppKitWindow*>(owner_)->nativeWindowShouldClose()
                : YES;
}

- (void)windowWillClose:(NSNotification*)notification {
  (void)notification;
  if (owner_)
    static_cast<AppKitWindow*>(owner_)->nativeWindowWillClose();
}

- (void)windowDidResize:(NSNotification*)notification {
  (void)notification;
  if (owner_)
    static_cast<AppKitWindow*>(owner_)->nativeWindowDidResize();
}

- (void)windowDidBecomeKey:(NSNotification*)notification {
  (void)notification;
  if (owner_)
    static_cast<AppKitWindow*>(owner_)->nativeWindowKeyChanged(true);
}

- (void)windowDidResignKey:(NSNotification*)notification {
  (void)notification;
  if (owner_)
    static_cast<AppKitWindow*>(owner_)->nativeWindowKeyChanged(false);
}

@end

namespace desktop {
namespace appkit {

struct AppKitWindow::Native {
  NSWindow* window = nil;
  QORHostView* view = nil;
  QORGLPageView* gl_view = nil;  // nil when the page is a bitmap
  QORWindowObserver* observer = nil;
  GLPageTexture texture;
  GLSubBuffer sub_buffer;
  bool sub_buffer_looked_up = false;
  // Page rectangles changed since the last draw; whether the back buffer
  // holds a whole frame of the current size.
  std::vector<PixelRect> pending;
  bool back_buffer_whole = false;
  int drawn_width = 0;
  int drawn_height = 0;
  // The bitmap view's image of the page; shares RgbaPageBuffer's storage.
  NSBitmapImageRep* bitmap = nil;
  // Drawing through X shared memory: the frame composed in memory, the
  // surface that shows it and the timer that watches it for exposures.
  std::unique_ptr<SoftwarePageFrame> frame;
  std::unique_ptr<XShmWindowSurface> surface;
  QORSurfacePoller* poller = nil;
  NSTimer* poll_timer = nil;
};

namespace {

// A double-buffered RGB pixel format without depth or alpha, or nil where
// OpenGL is not available (no GLX on the display). No alpha: on X11 a
// window with an alpha visual is composited into its parent by the server,
// which costs a second full copy of every frame.
NSOpenGLPixelFormat* MakePagePixelFormat() {
  NSOpenGLPixelFormatAttribute attributes[] = {
      NSOpenGLPFADoubleBuffer, NSOpenGLPFAColorSize,
      static_cast<NSOpenGLPixelFormatAttribute>(24),
      static_cast<NSOpenGLPixelFormatAttribute>(0)};
  NSOpenGLPixelFormat* format = nil;
  @try {
    format = [[NSOpenGLPixelFormat alloc] initWithAttributes:attributes];
  } @catch (NSException* exception) {
    NSLog(@"no OpenGL pixel format: %@", [exception reason]);
    format = nil;
  }
  return format;
}

// Whether GL_RENDERER names one of Mesa's software rasterisers, which draw
// a textured frame slower than the X server copies one.
bool IsSoftwareRenderer(const char* renderer) {
  if (!renderer)
    return false;
  for (const char* name : {"llvmpipe", "softpipe", "swrast"}) {
    if (std::strstr(renderer, name))
      return true;
  }
  return false;
}

// The page's background where it does not cover the view (0xAARRGGBB), as
// the GL drawing clears to.
constexpr uint32_t kSoftwareBackground = 0xFF303030u;
constexpr float kBackground[4] = {0.19f, 0.19f, 0.19f, 1.0f};

// How often a shared-memory surface is checked for exposures.
constexpr double kSurfacePollSeconds = 0.05;

}  // namespace

// The window's input method: key presses its views offer go through the
// native input manager, which calls the host view's text input methods.
class AppKitWindow::InputMethod : public TextInputContext {
 public:
  explicit InputMethod(AppKitWindow* window) : window_(window) {}
  bool handleEvent(const Event& event) override {
    if (event.type() != NSKeyDown || !window_->native_->view)
      return false;
    @try {
      [window_->native_->view interpretCurrentKey];
    } @catch (NSException* exception) {
      NSLog(@"input method failed: %@", [exception reason]);
    }
    return true;
  }

 private:
  AppKitWindow* window_;
};

AppKitWindow::AppKitWindow(const Size& content_size,
                           uint32_t style_mask,
                           const std::string& title,
                           PageDrawing drawing)
    : native_(std::make_unique<Native>()),
      input_method_(std::make_unique<InputMethod>(this)) {
  NSRect screen = [[NSScreen mainScreen] frame];
  const double width = std::max(1.0, content_size.width);
  const double height = std::max(1.0, content_size.height);
  NSRect content = NSMakeRect(
      screen.origin.x + std::max(0.0, (screen.size.width - width) / 2),
      screen.origin.y + std::max(0.0, (screen.size.height - height) / 2), width,
      height);
  native_->window =
      [[QORWindow alloc] initWithContentRect:content
                                   styleMask:style_mask
                                     backing:NSBackingStoreBuffered
                                       defer:NO];
  [native_->window setReleasedWhenClosed:NO];
  [native_->window setAcceptsMouseMovedEvents:YES];
  native_->observer = [[QORWindowObserver alloc] initWithOwner:this];
  [native_->window setDelegate:native_->observer];
  native_->view =
      [[QORHostView alloc] initWithFrame:NSMakeRect(0, 0, width, height)
                                   owner:this];
  [native_->view setAutoresizingMask:NSViewWidthSizable | NSViewHeightSizable];
  [native_->window setContentView:native_->view];
  [native_->window makeFirstResponder:native_->view];
  // The GL view only once its host is in the window: GNUstep attaches the
  // context to the window's X window when it is first asked for.
  if (drawing != PageDrawing::kBitmap) {
    if (NSOpenGLPixelFormat* format = MakePagePixelFormat()) {
      native_->gl_view =
          [[QORGLPageView alloc] initWithFrame:NSMakeRect(0, 0, width, height)
                                   pixelFormat:format
                                         owner:this];
      [format release];
      [native_->gl_view
          setAutoresizingMask:NSViewWidthSizable | NSViewHeightSizable];
      [native_->view addSubview:native_->gl_view];
    }
  }
  if (drawing == PageDrawing::kFastest && native_->gl_view) {
    [[native_->gl_view openGLContext] makeCurrentContext];
    const char* renderer =
        reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    if (IsSoftwareRenderer(renderer) && StartSharedMemoryDrawing()) {
      [native_->gl_view detach];
      [native_->gl_view clearGLContext];
      [native_->gl_view removeFromSuperview];
      [native_->gl_view release];
      native_->gl_view = nil;
    }
  }
  setTitle(title);
}

PixelRect AppKitWindow::HostArea() const {
  const NSRect area = [native_->view convertRect:[native_->view bounds]
                                          toView:nil];
  return PixelRect{static_cast<int>(std::lround(area.origin.x)),
                   static_cast<int>(std::lround(area.origin.y)),
                   static_cast<int>(std::lround(area.size.width)),
                   static_cast<int>(std::lround(area.size.height))};
}

bool AppKitWindow::StartSharedMemoryDrawing() {
#ifdef GNUSTEP
  void* server_display = [GSCurrentServer() serverDevice];
  const unsigned long parent =
      reinterpret_cast<unsigned long>([native_->window windowRef]);
#else
  void* server_display = nullptr;
  const unsigned long parent = 0;
#endif
  std::unique_ptr<XShmWindowSurface> surface =
      XShmWindowSurface::Create(server_display, parent, HostArea());
  if (!surface)
    return false;
  native_->surface = std::move(surface);
  native_->frame = std::make_unique<SoftwarePageFrame>(kSoftwareBackground);
  native_->frame->AttachFrame(
      native_->surface->pixels(), native_->surface->width(),
      native_->surface->height(), native_->surface->stride());
  native_->poller = [[QORSurfacePoller alloc] initWithOwner:this];
  native_->poll_timer = [NSTimer timerWithTimeInterval:kSurfacePollSeconds
                                                target:native_->poller
                                              selector:@selector(poll:)
                                              userInfo:nil
                                               repeats:YES];
  NSString* const modes[] = {NSDefaultRunLoopMode, NSModalPanelRunLoopMode,
                             NSEventTrackingRunLoopMode};
  for (NSString* mode : modes)
    [[NSRunLoop currentRunLoop] addTimer:native_->poll_timer forMode:mode];
  return true;
}

void AppKitWindow::PresentSoftwareFrame() {
  Native& n = *native_;
  if (!n.surface || !n.frame)
    return;
  // The desktop views (the warning overlay) as fills over the page.
  std::vector<AppKitGraphicsContext::Fill> drawn;
  if (content_view_) {
    AppKitGraphicsContext context(&drawn);
    ScopedCurrentContext scoped(&context);
    content_view_->display();
  }
  const double height = n.surface->height();
  std::vector<PixelFill> fills;
  fills.reserve(drawn.size());
  for (const AppKitGraphicsContext::Fill& f : drawn) {
    // Window coordinates (origin bottom left) to frame rows; a pixel is
    // covered when its centre is.
    const double left = std::round(f.rect.origin.x);
    const double right = std::round(f.rect.origin.x + f.rect.size.width);
    const double top =
        std::round(height - f.rect.origin.y - f.rect.size.height);
    const double bottom = std::round(height - f.rect.origin.y);
    if (!(right > left && bottom > top) ||
        !std::isfinite(left + right + top + bottom))
      continue;
    const double limit = 1 << 24;
    const auto clamp = [limit](double v) {
      return static_cast<int>(std::max(-limit, std::min(limit, v)));
    };
    fills.push_back(
        PixelFill{PixelRect{clamp(left), clamp(top), clamp(right) - clamp(left),
                            clamp(bottom) - clamp(top)},
                  f.color.red, f.color.green, f.color.blue, f.color.alpha});
  }
  const std::vector<PixelRect> changed = n.frame->Compose(fills);
  if (!changed.empty())
    n.surface->Present(changed);
}

void AppKitWindow::nativePollSurface() {
  if (native_->surface && native_->surface->TakeExposed()) {
    native_->frame->InvalidateFrame();
    PresentSoftwareFrame();
  }
}

AppKitWindow::~AppKitWindow() {
  if (native_->poll_timer) {
    [native_->poll_timer invalidate];
    [native_->poller detach];
    [native_->poller release];
  }
  native_->frame.reset();
  native_->surface.reset();
  if (native_->gl_view) {
    [native_->gl_view detach];
    [[native_->gl_view openGLContext] makeCurrentContext];
    native_->texture.Release();
    [NSOpenGLContext clearCurrentContext];
    [native_->gl_view removeFromSuperview];
    [native_->gl_view release];
  }
  [native_->bitmap release];
  [native_->view detach];
  [native_->observer detach];
  [native_->window setDelegate:nil];
  if (!closed_)
    [native_->window orderOut:nil];
  [native_->window release];
  [native_->view release];
  [native_->observer release];
}

bool AppKitWindow::isMiniaturized() const {
  return [native_->window isMiniaturized];
}

bool AppKitWindow::isKeyWindow() const {
  return [native_->window isKeyWindow];
}

double AppKitWindow::backingScaleFactor() const {
#ifdef GNUSTEP
  return 1.0;
#else
  return [native_->window backingScaleFactor];
#endif
}

int AppKitWindow::windowNumber() const {
  return static_cast<int>([native_->window windowNumber]);
}

Point AppKitWindow::convertScreenToBase(const Point& screen_point) const {
  NSRect frame = [native_->window frame];
  return Point{screen_point.x - frame.origin.x,
               screen_point.y - frame.origin.y};
}

namespace {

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

}  // namespace

void AppKitWindow::dragImage(const DragImageRequest& request) {
  if (!request.source || closed_)
    return;
  registerDraggedTypesOfViews();
  NSPasteboard* pasteboard = nil;
  if (auto* native = dynamic_cast<AppKitPasteboard*>(request.pasteboard))
    pasteboard = static_cast<NSPasteboard*>(native->nativePasteboard());
  if (!pasteboard)
    pasteboard = [NSPasteboard pasteboardWithName:NativeTypeName(NSDragPboard)];
  NSEvent* event = [NSApp currentEvent];
  if (!event || [event window] != native_->window) {
    event = [NSEvent mouseEventWithType:NSLeftMouseDragged
                               location:NSMakePoint(request.at.x, request.at.y)
                          modifierFlags:0
                              timestamp:request.event.timestamp()
                           windowNumber:[native_->window windowNumber]
                                context:nil
                            eventNumber:0
                             clickCount:1
                               pressure:1.0];
  }
  QORDragSource* source = [[QORDragSource alloc] initWithSource:request.source];
  @try {
    // GNUstep has only this older drag API (no dragging sessions); it runs
    // its own loop and returns once the drag has ended.
    [native_->view
         dragImage:DragPicture()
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

void AppKitWindow::registerDraggedTypesOfViews() {
  std::vector<std::string> types;
  std::vector<const View*> pending;
  if (content_view_)
    pending.push_back(content_view_.get());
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
  for (const std::string& type : types) {
    [native addObject:NativeTypeName(type)];
  }
  [native_->view unregisterDraggedTypes];
  if ([native count])
    [native_->view registerForDraggedTypes:native];
}

long AppKitWindow::nativeDragging(int phase, void* native_info) {
  id<NSDraggingInfo> info = (id<NSDraggingInfo>)native_info;
  const NSPoint at = [info draggingLocation];
  const Point location{at.x, at.y};
  NativeDraggingInfo desktop_info(info, location);
  // The deepest view under the pointer that takes one of the drag's types.
  View* target = nullptr;
  if (content_view_) {
    const std::vector<std::string> offered =
        desktop_info.draggingPasteboard()
            ? desktop_info.draggingPasteboard()->types()
            : std::vector<std::string>();
    for (View* v = content_view_->hitTest(location); v; v = v->superview()) {
      bool takes = false;
      for (const std::string& type : v->registeredDraggedTypes())
        takes = takes || std::find(offered.begin(), offered.end(), type) !=
                             offered.end();
      if (takes) {
        target = v;
        break;
      }
    }
  }
  if (phase != 0 && target != drag_target_ && drag_target_) {
    drag_target_->draggingExited(&desktop_info);
    drag_target_ = nullptr;
    if (phase == 1 && target)
      phase = 0;  // entered another view
  }
  switch (phase) {
    case 0:
      drag_target_ = target;
      return target ? static_cast<long>(target->draggingEntered(desktop_info))
                    : 0;
    case 1:
      if (!drag_target_ && target) {
        drag_target_ = target;
        return static_cast<long>(target->draggingEntered(desktop_info));
      }
      return drag_target_ ? static_cast<long>(
                                drag_target_->draggingUpdated(desktop_info))
                          : 0;
    case 2:
      if (drag_target_)
        drag_target_->draggingExited(&desktop_info);
      drag_target_ = nullptr;
      return 0;
    case 3:
      return drag_target_ &&
             drag_target_->prepareForDragOperation(desktop_info);
    default: {
      View* performer = drag_target_;
      drag_target_ = nullptr;
      return performer && performer->performDragOperation(desktop_info);
    }
  }
}

void AppKitWindow::autorelease() {}

View* AppKitWindow::setContentView(std::unique_ptr<View> view) {
  content_view_ = std::move(view);
  router_.Reset();
  if (content_view_) {
    Size size = contentSize();
    content_view_->setWindow(this);
    content_view_->setFrame(MakeRect(0, 0, size.width, size.height));
  }
  return content_view_.get();
}

TextInputContext* AppKitWindow::textInputContext() {
  return input_method_.get();
}

TextInputClient* AppKitWindow::textInputClient() const {
  return dynamic_cast<TextInputClient*>(router_.first_responder());
}

void* AppKitWindow::nativeContentView() const {
  return native_->view;
}

bool AppKitWindow::makeFirstResponder(View* view) {
  return router_.MakeFirstResponder(view);
}

void AppKitWindow::setTitle(const std::string& title) {
  [native_->window setTitle:[NSString stringWithUTF8String:title.c_str()]];
}

void AppKitWindow::setLevel(int level) {
  [native_->window setLevel:level];
}

int AppKitWindow::level() const {
  return static_cast<int>([native_->window level]);
}

void AppKitWindow::enterLockedDownFullScreen() {
#ifndef GNUSTEP
  // GNUstep cannot change a window's style once made: a locked-down window
  // there is made borderless (kWindowStyleBorderless) from the start.
  [native_->window setStyleMask:NSBorderlessWindowMask];
#endif
  [native_->window setFrame:[[NSScreen mainScreen] frame] display:YES];
  setLevel(kLockedDownWindowLevel);
  nativeWindowDidResize();
}

void AppKitWindow::makeKeyAndOrderFront() {
  registerDraggedTypesOfViews();
  [native_->window makeKeyAndOrderFront:nil];
}

void AppKitWindow::performClose() {
  // Done here rather than by performClose:, which refuses windows without a
  // close button (a locked-down window has none).
  if (closed_)
    return;
  if (nativeWindowShouldClose())
    [native_->window close];
}

bool AppKitWindow::isVisible() const {
  return !closed_ && [native_->window isVisible];
}

Size AppKitWindow::contentSize() const {
  NSRect bounds = [native_->view bounds];
  return Size{bounds.size.width, bounds.size.height};
}

void AppKitWindow::setPageBitmap(const void* bgra,
                                 int width,
                                 int height,
                                 const std::vector<PixelRect>& dirty) {
  if (!bgra || width <= 0 || height <= 0)
    return;
  if (native_->frame) {
    native_->frame->TakePage(bgra, width, height, dirty);
    return;
  }
  if (native_->gl_view) {
    [[native_->gl_view openGLContext] makeCurrentContext];
    const bool resized = width != native_->texture.width() ||
                         height != native_->texture.height();
    native_->texture.Upload(bgra, width, height, dirty);
    if (resized || dirty.empty()) {
      native_->back_buffer_whole = false;
    } else {
      const std::vector<PixelRect> clipped = ClipToBuffer(dirty, width, height);
      native_->pending.insert(native_->pending.end(), clipped.begin(),
                              clipped.end());
    }
    return;
  }
  const std::vector<PixelRect> taken =
      page_rgba_.Update(bgra, width, height, dirty);
  if (page_rgba_.TakeStorageChanged()) {
    [native_->bitmap release];
    unsigned char* planes[1] = {page_rgba_.data()};
    // Keeps the caller's storage: later updates show without a new image.
    native_->bitmap =
        [[NSBitmapImageRep alloc] initWithBitmapDataPlanes:planes
                                                pixelsWide:width
                                                pixelsHigh:height
                                             bitsPerSample:8
                                           samplesPerPixel:4
                                                  hasAlpha:YES
                                                  isPlanar:NO
                                            colorSpaceName:NSDeviceRGBColorSpace
                                               bytesPerRow:width * 4
                                              bitsPerPixel:32];
    [native_->view setNeedsDisplay:YES];
    return;
  }
  // Only the changed parts; page row 0 is the top of the unflipped view.
  const double view_height = [native_->view bounds].size.height;
  for (const PixelRect& r : taken) {
    [native_->view
        setNeedsDisplayInRect:NSMakeRect(r.x, view_height - r.y - r.height,
                                         r.width, r.height)];
  }
}

void AppKitWindow::display() {
  if (native_->frame) {
    native_->frame->InvalidateFrame();
    PresentSoftwareFrame();
  } else if (native_->gl_view)
    [native_->gl_view drawPage:YES];
  else
    [native_->view display];
}

void AppKitWindow::displayPageChanges() {
  if (native_->frame)
    PresentSoftwareFrame();
  else if (native_->gl_view)
    [native_->gl_view drawPage:NO];
  else
    [native_->view displayIfNeeded];
}

bool AppKitWindow::drawsWithOpenGL() const {
  return native_->gl_view != nil;
}

PageDrawingMethod AppKitWindow::drawingMethod() const {
  if (native_->frame)
    return PageDrawingMethod::kSharedMemory;
  return native_->gl_view ? PageDrawingMethod::kOpenGL
                          : PageDrawingMethod::kBitmap;
}

void AppKitWindow::sendEvent(const Event& event) {
  View* target = router_.Route(event, content_view_.get());
  if (target)
    target->dispatchEvent(event);
}

bool AppKitWindow::nativeWindowShouldClose() {
  return delegate_ ? delegate_->windowShouldClose(this) : true;
}

void AppKitWindow::nativeWindowWillClose() {
  if (closed_)
    return;
  closed_ = true;
  if (closed_handler_)
    closed_handler_();
}

void AppKitWindow::nativeWindowDidResize() {
  if (native_->surface) {
    // The old image goes: the frame keeps the page meanwhile.
    native_->frame->AttachFrame(nullptr, 0, 0, 0);
    if (native_->surface->SetArea(HostArea())) {
      native_->frame->AttachFrame(
          native_->surface->pixels(), native_->surface->width(),
          native_->surface->height(), native_->surface->stride());
    }
  }
  Size size = contentSize();
  if (content_view_)
    content_view_->setFrame(MakeRect(0, 0, size.width, size.height));
  if (resize_handler_)
    resize_handler_(size);
}

void AppKitWindow::nativeWindowKeyChanged(bool key) {
  if (delegate_) {
    if (key)
      delegate_->windowDidBecomeKey(this);
    else
      delegate_->windowDidResignKey(this);
  }
  if (key_change_handler_)
    key_change_handler_(key);
}

void AppKitWindow::nativeDraw(double height, const Rect& dirty) {
  if (native_->frame) {
    // The surface's window covers this one; AppKit redraws after changes
    // that may have cost it pixels.
    native_->frame->InvalidateFrame();
    PresentSoftwareFrame();
    return;
  }
  if (native_->gl_view)
    return;  // the GL view covers this one
  if (native_->bitmap) {
    const int page_width = page_rgba_.width();
    const int page_height = page_rgba_.height();
    [NSGraphicsContext saveGraphicsState];
    NSRectClip(NSMakeRect(dirty.origin.x, dirty.origin.y, dirty.size.width,
                          dirty.size.height));
    const NSRect bounds = [native_->view bounds];
    if (page_width < bounds.size.width || page_height < height) {
      // Beside a smaller page, the background the other drawings show.
      [[NSColor colorWithDeviceRed:kBackground[0]
                             green:kBackground[1]
                              blue:kBackground[2]
                             alpha:1.0] set];
      NSRectFill(bounds);
    }
    // Row 0 is the top of the page; the view is not flipped, so the bitmap
    // goes from the top edge down at its own size.
    [native_->bitmap drawInRect:NSMakeRect(0, height - page_height, page_width,
                                           page_height)];
    [NSGraphicsContext restoreGraphicsState];
  }
  if (content_view_) {
    AppKitGraphicsContext context;
    ScopedCurrentContext scoped(&context);
    content_view_->display();
  }
}

bool AppKitWindow::nativeDrawOpenGL(int width, int height, bool whole) {
  Native& n = *native_;
  if (!n.sub_buffer_looked_up) {
    n.sub_buffer.Init();
    n.sub_buffer_looked_up = true;
  }
  if (width != n.drawn_width || height != n.drawn_height)
    n.back_buffer_whole = false;
  // Only the changed rectangles when the back buffer holds the rest and can
  // be shown in parts; the page's row 0 is the top of the GL drawable.
  std::vector<PixelRect> parts;
  if (!whole && n.back_buffer_whole && n.sub_buffer.available()) {
    for (const PixelRect& r : n.pending)
      parts.push_back(
          PixelRect{r.x, height - r.y - r.height, r.width, r.height});
    parts = ClipToBuffer(parts, width, height);
    if (parts.empty()) {
      n.pending.clear();
      return false;  // nothing changed
    }
    glEnable(GL_SCISSOR_TEST);
  }
  n.pending.clear();
  const std::vector<PixelRect> areas =
      parts.empty() ? std::vector<PixelRect>{PixelRect{0, 0, width, height}}
                    : parts;
  for (const PixelRect& area : areas) {
    if (!parts.empty())
      glScissor(area.x, area.y, area.width, area.height);
    n.texture.Draw(width, height, kBackground);
    if (content_view_) {
      AppKitGraphicsContext context(AppKitGraphicsContext::Target::kOpenGL);
      ScopedCurrentContext scoped(&context);
      content_view_->display();
    }
  }
  glDisable(GL_SCISSOR_TEST);
  n.drawn_width = width;
  n.drawn_height = height;
  n.back_buffer_whole = true;
  if (n.sub_buffer.available()) {
    // Never swapped, so the back buffer always keeps the last frame.
    n.sub_buffer.Present(areas);
    return false;
  }
  return true;
}

}  // namespace appkit
}  // namespace desktop
