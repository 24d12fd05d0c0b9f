// The page as the bitmap view draws it when no OpenGL is available: one RGBA
// copy of the OnPaint buffers (AppKit bitmaps on GNUstep have no 32-bit BGRA
// layout), kept for the life of the view and updated only in the dirty
// rectangles.

#ifndef QOR_DESKTOP_APPKIT_RGBA_PAGE_BUFFER_H_
#define QOR_DESKTOP_APPKIT_RGBA_PAGE_BUFFER_H_

#include <cstdint>
#include <vector>

#include "desktop/appkit/pixel_rect.h"

namespace desktop {
namespace appkit {

class RgbaPageBuffer {
 public:
  // Takes the parts of |bgra| (|width| x |height|, rows top to bottom) that
  // |dirty| names, swapping blue and red; a new size takes the whole buffer
  // and moves the storage (see storage_changed()). Returns the rectangles
  // taken (clipped), empty when nothing was.
  std::vector<PixelRect> Update(const void* bgra,
                                int width,
                                int height,
                                const std::vector<PixelRect>& dirty);

  // RGBA rows top to bottom, or null before the first update.
  uint8_t* data() { return rgba_.empty() ? nullptr : rgba_.data(); }
  int width() const { return width_; }
  int height() const { return height_; }
  // True once after an update that reallocated the storage (pointers into
  // the old storage are stale).
  bool TakeStorageChanged();

 private:
  std::vector<uint8_t> rgba_;
  int width_ = 0;
  int height_ = 0;
  bool storage_changed_ = false;
};

}  // namespace appkit
}  // namespace desktop

#endif  // QOR_DESKTOP_APPKIT_RGBA_PAGE_BUFFER_H_
