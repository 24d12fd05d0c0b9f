// Showing part of a double-buffered GL drawable: the back buffer's
// rectangles are copied to the screen without a buffer swap, so a small
// change costs only its own pixels and the back buffer keeps the rest of
// the frame. Available where the GL window system offers the copy (on X11
// the GLX_MESA_copy_sub_buffer extension); elsewhere the caller swaps.

#ifndef QOR_DESKTOP_APPKIT_GL_SUB_BUFFER_H_
#define QOR_DESKTOP_APPKIT_GL_SUB_BUFFER_H_

#include <vector>

#include "desktop/appkit/pixel_rect.h"

namespace desktop {
namespace appkit {

class GLSubBuffer {
 public:
  // Looks the copy up for the current GL context; false without one.
  bool Init();
  bool available() const { return copy_ != nullptr; }

  // Copies |rects| (GL window coordinates, origin bottom left) of the
  // current drawable's back buffer to its front buffer.
  void Present(const std::vector<PixelRect>& rects) const;

 private:
  using CopyFunction = void (*)(void* display,
                                unsigned long drawable,
                                int x,
                                int y,
                                int width,
                                int height);
  CopyFunction copy_ = nullptr;
};

}  // namespace appkit
}  // namespace desktop

#endif  // QOR_DESKTOP_APPKIT_GL_SUB_BUFFER_H_
