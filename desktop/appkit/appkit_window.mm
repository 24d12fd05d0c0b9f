#include "desktop/appkit/appkit_window.h"

#import <AppKit/AppKit.h>

#include <algorithm>
#include <string>
#include <utility>

#include "desktop/appkit/bitmap_page_drawer.h"
#include "desktop/appkit/gl_page_drawer.h"
#include "desktop/appkit/host_view.h"
#include "desktop/appkit/host_view_text_input.h"
#include "desktop/appkit/owned_helper.h"
#include "desktop/appkit/shared_memory_page_drawer.h"
#include "desktop/text_input_client.h"

using desktop::appkit::AppKitWindow;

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
  QORWindowObserver* observer = nil;
};

AppKitWindow::AppKitWindow(const Size& content_size,
                           uint32_t style_mask,
                           const std::string& title,
                           PageDrawing drawing)
    : native_(std::make_unique<Native>()) {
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
  input_method_ = std::make_unique<HostViewInputMethod>(native_->view);
  dragging_ = std::make_unique<WindowDragging>(native_->view);
  // Only once the host view is in the window (see GLPageDrawer::Create).
  page_drawer_ = MakePageDrawer(drawing);
  setTitle(title);
}

std::unique_ptr<PageDrawer> AppKitWindow::MakePageDrawer(PageDrawing drawing) {
  const DesktopViewsPainter paint_views = [this] { PaintDesktopViews(); };
  std::unique_ptr<GLPageDrawer> gl;
  if (drawing != PageDrawing::kBitmap)
    gl = GLPageDrawer::Create(native_->view, paint_views);
  if (drawing == PageDrawing::kFastest && gl && gl->RendersInSoftware()) {
    if (std::unique_ptr<SharedMemoryPageDrawer> shared_memory =
            SharedMemoryPageDrawer::Create(native_->view, paint_views)) {
      gl->Withdraw();
      return shared_memory;
    }
  }
  if (gl)
    return gl;
  return std::make_unique<BitmapPageDrawer>(native_->view, paint_views);
}

void AppKitWindow::PaintDesktopViews() {
  if (content_view_)
    content_view_->display();
}

AppKitWindow::~AppKitWindow() {
  page_drawer_.reset();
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

void AppKitWindow::dragImage(const DragImageRequest& request) {
  if (!request.source || closed_)
    return;
  dragging_->DragImage(request, content_view_.get());
}

void AppKitWindow::registerDraggedTypesOfViews() {
  dragging_->RegisterDraggedTypes(content_view_.get());
}

long AppKitWindow::nativeDragging(DragPhase phase, void* native_info) {
  return dragging_->Dragging(phase, native_info, content_view_.get());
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
  page_drawer_->TakePage(bgra, width, height, dirty);
}

void AppKitWindow::display() {
  page_drawer_->DisplayAll();
}

void AppKitWindow::displayPageChanges() {
  page_drawer_->DisplayChanges();
}

bool AppKitWindow::drawsWithOpenGL() const {
  return drawingMethod() == PageDrawingMethod::kOpenGL;
}

PageDrawingMethod AppKitWindow::drawingMethod() const {
  return page_drawer_->method();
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
  if (page_drawer_)
    page_drawer_->HostViewResized();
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
  if (page_drawer_)
    page_drawer_->DrawInHostView(height, dirty);
}

}  // namespace appkit
}  // namespace desktop
