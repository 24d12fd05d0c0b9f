#include "desktop/appkit/x_shm_window_surface.h"

namespace desktop {
namespace appkit {

// macOS has no X server: windows draw with OpenGL or as bitmaps.
std::unique_ptr<XShmWindowSurface> XShmWindowSurface::Create(
    void* server_display,
    unsigned long parent,
    const PixelRect& area) {
  (void)server_display;
  (void)parent;
  (void)area;
  return nullptr;
}

}  // namespace appkit
}  // namespace desktop
