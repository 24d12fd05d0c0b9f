/*
 * Fetches a one-pixel image of the root window over one X connection kept for the process.
 */
#include "tests/integration/window/screen_pixels.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace window_test {

uint32_t ScreenPixel(int x, int y) {
  static Display* display = XOpenDisplay(nullptr);
  if (!display || x < 0 || y < 0)
    return 0xFFFFFFFFu;
  XImage* image = XGetImage(display, DefaultRootWindow(display), x, y, 1, 1,
                            AllPlanes, ZPixmap);
  if (!image)
    return 0xFFFFFFFFu;
  // Masking to 24 bits keeps a pixel from equalling the failure value 0xFFFFFFFF.
  const uint32_t pixel =
      static_cast<uint32_t>(XGetPixel(image, 0, 0)) & 0xFFFFFFu;
  XDestroyImage(image);
  return pixel;
}

}  // namespace window_test
