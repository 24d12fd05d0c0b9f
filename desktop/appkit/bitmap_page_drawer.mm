#include "desktop/appkit/bitmap_page_drawer.h"

#import <AppKit/AppKit.h>

#include <utility>

#include "desktop/appkit/appkit_graphics_context.h"

namespace desktop {
namespace appkit {

struct BitmapPageDrawer::Native {
  // The page's image; shares RgbaPageBuffer's storage.
  NSBitmapImageRep* bitmap = nil;
};

BitmapPageDrawer::BitmapPageDrawer(void* host_view,
                                   DesktopViewsPainter paint_views)
    : host_view_(host_view),
      paint_views_(std::move(paint_views)),
      native_(std::make_unique<Native>()) {}

BitmapPageDrawer::~BitmapPageDrawer() {
  [native_->bitmap release];
}

void BitmapPageDrawer::TakePage(const void* bgra,
                                int width,
                                int height,
                                const std::vector<PixelRect>& dirty) {
  NSView* view = static_cast<NSView*>(host_view_);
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
    [view setNeedsDisplay:YES];
    return;
  }
  // Only the changed parts; page row 0 is the top of the unflipped view.
  const double view_height = [view bounds].size.height;
  for (const PixelRect& r : taken) {
    [view setNeedsDisplayInRect:NSMakeRect(r.x, view_height - r.y - r.height,
                                           r.width, r.height)];
  }
}

void BitmapPageDrawer::DisplayAll() {
  [static_cast<NSView*>(host_view_) display];
}

void BitmapPageDrawer::DisplayChanges() {
  [static_cast<NSView*>(host_view_) displayIfNeeded];
}

void BitmapPageDrawer::DrawInHostView(double height, const Rect& dirty) {
  if (native_->bitmap) {
    const int page_width = page_rgba_.width();
    const int page_height = page_rgba_.height();
    [NSGraphicsContext saveGraphicsState];
    NSRectClip(NSMakeRect(dirty.origin.x, dirty.origin.y, dirty.size.width,
                          dirty.size.height));
    const NSRect bounds = [static_cast<NSView*>(host_view_) bounds];
    if (page_width < bounds.size.width || page_height < height) {
      // Beside a smaller page, the background the other drawings show.
      [[NSColor colorWithDeviceRed:kPageBackground[0]
                             green:kPageBackground[1]
                              blue:kPageBackground[2]
                             alpha:1.0] set];
      NSRectFill(bounds);
    }
    // Row 0 is the top of the page; the view is not flipped, so the bitmap
    // goes from the top edge down at its own size.
    [native_->bitmap drawInRect:NSMakeRect(0, height - page_height, page_width,
                                           page_height)];
    [NSGraphicsContext restoreGraphicsState];
  }
  AppKitGraphicsContext context;
  ScopedCurrentContext scoped(&context);
  paint_views_();
}

}  // namespace appkit
}  // namespace desktop
