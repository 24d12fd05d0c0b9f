// A frame shown in a window through X shared memory: a child window over a
// part of a native window and an image in a shared memory segment that the
// X server copies onto it, so a frame composed in memory reaches the screen
// with one copy in the server and no GL rasterising. For displays whose GL
// renders in software, where drawing a texture costs more than the copy.
// Available on a local X display with the MIT-SHM extension and a 32-bit
// BGRA visual; elsewhere Create returns null and the caller draws otherwise.

#ifndef QOR_DESKTOP_APPKIT_X_SHM_WINDOW_SURFACE_H_
#define QOR_DESKTOP_APPKIT_X_SHM_WINDOW_SURFACE_H_

#include <cstdint>
#include <memory>
#include <vector>

#include "desktop/appkit/pixel_rect.h"

namespace desktop {
namespace appkit {

class XShmWindowSurface {
 public:
  // A surface over |area| of |parent|, an X window of the connection
  // |server_display| (an Xlib Display, the toolkit's: its requests are
  // flushed first), on a connection of its own; null when the display
  // cannot share memory with this process. |area| is in pixels with the
  // origin at the bottom left of |parent| (AppKit's window coordinates).
  static std::unique_ptr<XShmWindowSurface> Create(void* server_display,
                                                   unsigned long parent,
                                                   const PixelRect& area);
  virtual ~XShmWindowSurface() = default;

  // Moves and resizes the child window (|area| as for Create); a new size
  // replaces the image (its pixels are then undefined). False when no image
  // could be had.
  virtual bool SetArea(const PixelRect& area) = 0;
  // The image: 32-bit BGRA, stride() pixels per row, rows top to bottom.
  virtual uint32_t* pixels() = 0;
  virtual int width() const = 0;
  virtual int height() const = 0;
  virtual int stride() const = 0;
  // Copies |rects| of the image onto the window and waits until the server
  // has done so (the image may then be written again).
  virtual void Present(const std::vector<PixelRect>& rects) = 0;
  // Whether the window lost pixels since the last call (it was exposed):
  // the caller presents the whole image again.
  virtual bool TakeExposed() = 0;
};

}  // namespace appkit
}  // namespace desktop

#endif  // QOR_DESKTOP_APPKIT_X_SHM_WINDOW_SURFACE_H_
