// The page drawn without a GPU: the page and the desktop views over it are
// composed in memory (see SoftwarePageFrame) and only the changed rectangles
// are handed to the X server through shared memory (see XShmWindowSurface),
// whose child window covers the host view. For displays whose OpenGL
// renders in software, where this is faster than drawing a texture. A timer
// watches the surface and shows it again after it lost pixels. Main thread
// only.

#ifndef QOR_DESKTOP_APPKIT_SHARED_MEMORY_PAGE_DRAWER_H_
#define QOR_DESKTOP_APPKIT_SHARED_MEMORY_PAGE_DRAWER_H_

#include <memory>
#include <vector>

#include "desktop/appkit/page_drawer.h"
#include "desktop/appkit/software_page_frame.h"
#include "desktop/appkit/x_shm_window_surface.h"

namespace desktop {
namespace appkit {

class SharedMemoryPageDrawer : public PageDrawer {
 public:
  // Drawing over |host_view| (an NSView in a window) through X shared
  // memory, or null where the display does not offer it.
  static std::unique_ptr<SharedMemoryPageDrawer> Create(
      void* host_view,
      DesktopViewsPainter paint_views);
  ~SharedMemoryPageDrawer() override;

  SharedMemoryPageDrawer(const SharedMemoryPageDrawer&) = delete;
  SharedMemoryPageDrawer& operator=(const SharedMemoryPageDrawer&) = delete;

  // PageDrawer:
  PageDrawingMethod method() const override {
    return PageDrawingMethod::kSharedMemory;
  }
  void TakePage(const void* bgra,
                int width,
                int height,
                const std::vector<PixelRect>& dirty) override;
  void DisplayAll() override;
  void DisplayChanges() override;
  void DrawInHostView(double height, const Rect& dirty) override;
  void HostViewResized() override;

  // The timer's turn: shows the whole frame again when the surface lost
  // pixels.
  void PollSurface();

 private:
  struct Native;
  SharedMemoryPageDrawer(void* host_view,
                         std::unique_ptr<XShmWindowSurface> surface,
                         DesktopViewsPainter paint_views);

  // Composes the page and the desktop views in memory and shows what
  // changed.
  void Present();

  void* host_view_;
  std::unique_ptr<Native> native_;
  DesktopViewsPainter paint_views_;
  // The surface before the frame: the frame writes into the surface's
  // pixels and goes first.
  std::unique_ptr<XShmWindowSurface> surface_;
  SoftwarePageFrame frame_{kPageBackgroundArgb};
};

}  // namespace appkit
}  // namespace desktop

#endif  // QOR_DESKTOP_APPKIT_SHARED_MEMORY_PAGE_DRAWER_H_
