/*
 * Keeps a tightly packed RGBA copy of the page and converts only the rectangles that changed. A
 * size change resets the copy, takes the whole page and raises a flag, which the owner of pointers
 * into the copy must collect before using them again.
 */
#include "desktop/appkit/rgba_page_buffer.h"

#include <cstddef>

namespace desktop {
namespace appkit {

std::vector<PixelRect> RgbaPageBuffer::Update(
    const void* bgra,
    int width,
    int height,
    const std::vector<PixelRect>& dirty) {
  if (!bgra || width <= 0 || height <= 0)
    return {};
  std::vector<PixelRect> rects = dirty;
  if (width != width_ || height != height_) {
    rgba_.assign(static_cast<size_t>(width) * static_cast<size_t>(height) * 4,
                 0);
    width_ = width;
    height_ = height;
    storage_changed_ = true;
    // The new storage is all zeros, so the caller's list is dropped: ClipToBuffer turns an empty
    // list into the whole buffer.
    rects.clear();
  }
  rects = ClipToBuffer(rects, width, height);
  const size_t stride = static_cast<size_t>(width) * 4;
  const uint8_t* source = static_cast<const uint8_t*>(bgra);
  for (const PixelRect& r : rects) {
    for (int row = r.y; row < r.y + r.height; ++row) {
      // One offset serves both buffers because their rows have the same length, without padding.
      const size_t offset = row * stride + static_cast<size_t>(r.x) * 4;
      const uint8_t* in = source + offset;
      uint8_t* out = rgba_.data() + offset;
      for (int i = 0; i < r.width; ++i, in += 4, out += 4) {
        out[0] = in[2];
        out[1] = in[1];
        out[2] = in[0];
        out[3] = in[3];
      }
    }
  }
  return rects;
}

// Reading clears the flag, so several size changes between two calls are reported once.
bool RgbaPageBuffer::TakeStorageChanged() {
  const bool changed = storage_changed_;
  storage_changed_ = false;
  return changed;
}

}  // namespace appkit
}  // namespace desktop
