#include "desktop/appkit/shared_memory_page_drawer.h"

#import <AppKit/AppKit.h>

#include <algorithm>
#include <cmath>
#include <utility>

#ifdef GNUSTEP
#import <GNUstepGUI/GSDisplayServer.h>
#endif

#include "desktop/appkit/appkit_graphics_context.h"
#include "desktop/appkit/owned_helper.h"

using desktop::appkit::SharedMemoryPageDrawer;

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
    static_cast<SharedMemoryPageDrawer*>(owner_)->PollSurface();
  } @catch (NSException* exception) {
    NSLog(@"drawing failed: %@", [exception reason]);
  }
}

@end

namespace desktop {
namespace appkit {

struct SharedMemoryPageDrawer::Native {
  QORSurfacePoller* poller = nil;
  NSTimer* poll_timer = nil;
};

namespace {

// How often the surface is checked for exposures.
constexpr double kSurfacePollSeconds = 0.05;

// |view|'s area in its window's coordinates, in whole pixels.
PixelRect AreaInWindow(NSView* view) {
  const NSRect area = [view convertRect:[view bounds] toView:nil];
  return PixelRect{static_cast<int>(std::lround(area.origin.x)),
                   static_cast<int>(std::lround(area.origin.y)),
                   static_cast<int>(std::lround(area.size.width)),
                   static_cast<int>(std::lround(area.size.height))};
}

// The desktop views' fills (window coordinates, origin bottom left) as
// frame fills (rows from the top of a frame |height| high); a pixel is
// covered when its centre is.
std::vector<PixelFill> FrameFills(
    const std::vector<AppKitGraphicsContext::Fill>& drawn,
    double height) {
  std::vector<PixelFill> fills;
  fills.reserve(drawn.size());
  for (const AppKitGraphicsContext::Fill& f : drawn) {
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
  return fills;
}

}  // namespace

SharedMemoryPageDrawer::SharedMemoryPageDrawer(
    void* host_view,
    std::unique_ptr<XShmWindowSurface> surface,
    DesktopViewsPainter paint_views)
    : host_view_(host_view),
      native_(std::make_unique<Native>()),
      paint_views_(std::move(paint_views)),
      surface_(std::move(surface)) {
  frame_.AttachFrame(surface_->pixels(), surface_->width(), surface_->height(),
                     surface_->stride());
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
}

std::unique_ptr<SharedMemoryPageDrawer> SharedMemoryPageDrawer::Create(
    void* host_view,
    DesktopViewsPainter paint_views) {
  NSView* host = static_cast<NSView*>(host_view);
#ifdef GNUSTEP
  void* server_display = [GSCurrentServer() serverDevice];
  const unsigned long parent =
      reinterpret_cast<unsigned long>([[host window] windowRef]);
#else
  void* server_display = nullptr;
  const unsigned long parent = 0;
#endif
  std::unique_ptr<XShmWindowSurface> surface =
      XShmWindowSurface::Create(server_display, parent, AreaInWindow(host));
  if (!surface)
    return nullptr;
  return std::unique_ptr<SharedMemoryPageDrawer>(new SharedMemoryPageDrawer(
      host_view, std::move(surface), std::move(paint_views)));
}

SharedMemoryPageDrawer::~SharedMemoryPageDrawer() {
  [native_->poll_timer invalidate];
  [native_->poller detach];
  [native_->poller release];
}

void SharedMemoryPageDrawer::TakePage(const void* bgra,
                                      int width,
                                      int height,
                                      const std::vector<PixelRect>& dirty) {
  frame_.TakePage(bgra, width, height, dirty);
}

void SharedMemoryPageDrawer::DisplayAll() {
  frame_.InvalidateFrame();
  Present();
}

void SharedMemoryPageDrawer::DisplayChanges() {
  Present();
}

void SharedMemoryPageDrawer::DrawInHostView(double height, const Rect& dirty) {
  (void)height;
  (void)dirty;
  // The surface's window covers the host view; AppKit redraws after
  // changes that may have cost it pixels.
  frame_.InvalidateFrame();
  Present();
}

void SharedMemoryPageDrawer::HostViewResized() {
  // The old image goes: the frame keeps the page meanwhile.
  frame_.AttachFrame(nullptr, 0, 0, 0);
  if (surface_->SetArea(AreaInWindow(static_cast<NSView*>(host_view_)))) {
    frame_.AttachFrame(surface_->pixels(), surface_->width(),
                       surface_->height(), surface_->stride());
  }
}

void SharedMemoryPageDrawer::PollSurface() {
  if (surface_->TakeExposed()) {
    frame_.InvalidateFrame();
    Present();
  }
}

void SharedMemoryPageDrawer::Present() {
  // The desktop views (the warning overlay) as fills over the page.
  std::vector<AppKitGraphicsContext::Fill> drawn;
  {
    AppKitGraphicsContext context(&drawn);
    ScopedCurrentContext scoped(&context);
    paint_views_();
  }
  const std::vector<PixelRect> changed =
      frame_.Compose(FrameFills(drawn, surface_->height()));
  if (!changed.empty())
    surface_->Present(changed);
}

}  // namespace appkit
}  // namespace desktop
