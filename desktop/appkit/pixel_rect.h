// Integer rectangles of a page buffer (origin top left, rows downwards) and
// the clipping of the renderer's dirty rectangles to a buffer.

#ifndef QOR_DESKTOP_APPKIT_PIXEL_RECT_H_
#define QOR_DESKTOP_APPKIT_PIXEL_RECT_H_

#include <vector>

namespace desktop {
namespace appkit {

struct PixelRect {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
};

inline bool operator==(const PixelRect& a, const PixelRect& b) {
  return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
}

// |rects| clipped to a |width| x |height| buffer, empty results dropped; an
// empty list stands for the whole buffer. Overflow-safe for any input.
std::vector<PixelRect> ClipToBuffer(const std::vector<PixelRect>& rects,
                                    int width,
                                    int height);

}  // namespace appkit
}  // namespace desktop

#endif  // QOR_DESKTOP_APPKIT_PIXEL_RECT_H_
