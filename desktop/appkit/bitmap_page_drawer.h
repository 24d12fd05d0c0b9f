// The page drawn as an AppKit bitmap, where the display offers no OpenGL:
// the host view draws an RGBA copy of the page (see RgbaPageBuffer) in its
// own drawing pass, with the desktop views over it, and is marked for
// redrawing only where the renderer repainted. Main thread only.

#ifndef QOR_DESKTOP_APPKIT_BITMAP_PAGE_DRAWER_H_
#define QOR_DESKTOP_APPKIT_BITMAP_PAGE_DRAWER_H_

#include <memory>
#include <vector>

#include "desktop/appkit/page_drawer.h"
#include "desktop/appkit/rgba_page_buffer.h"

namespace desktop {
namespace appkit {

class BitmapPageDrawer : public PageDrawer {
 public:
  // Draws in |host_view| (an NSView, not flipped).
  BitmapPageDrawer(void* host_view, DesktopViewsPainter paint_views);
  ~BitmapPageDrawer() override;

  BitmapPageDrawer(const BitmapPageDrawer&) = delete;
  BitmapPageDrawer& operator=(const BitmapPageDrawer&) = delete;

  // PageDrawer:
  PageDrawingMethod method() const override {
    return PageDrawingMethod::kBitmap;
  }
  void TakePage(const void* bgra,
                int width,
                int height,
                const std::vector<PixelRect>& dirty) override;
  void DisplayAll() override;
  void DisplayChanges() override;
  void DrawInHostView(double height, const Rect& dirty) override;

 private:
  struct Native;

  void* host_view_;
  DesktopViewsPainter paint_views_;
  RgbaPageBuffer page_rgba_;
  std::unique_ptr<Native> native_;
};

}  // namespace appkit
}  // namespace desktop

#endif  // QOR_DESKTOP_APPKIT_BITMAP_PAGE_DRAWER_H_
