/*
 * Clips rectangles one at a time by working out their four edges, keeping the input order.
 * Overlapping rectangles are not merged, so a pixel can be covered by more than one result.
 */
#include "desktop/appkit/pixel_rect.h"

#include <algorithm>
#include <cstdint>

namespace desktop {
namespace appkit {

std::vector<PixelRect> ClipToBuffer(const std::vector<PixelRect>& rects,
                                    int width,
                                    int height) {
  std::vector<PixelRect> result;
  if (width <= 0 || height <= 0)
    return result;
  // Only an empty input means the whole buffer; rectangles that all miss the buffer give an empty
  // result.
  if (rects.empty()) {
    result.push_back(PixelRect{0, 0, width, height});
    return result;
  }
  result.reserve(rects.size());
  for (const PixelRect& r : rects) {
    // 64-bit edges: x + width may not fit an int.
    const int64_t left = std::max<int64_t>(r.x, 0);
    const int64_t top = std::max<int64_t>(r.y, 0);
    const int64_t right =
        std::min<int64_t>(static_cast<int64_t>(r.x) + r.width, width);
    const int64_t bottom =
        std::min<int64_t>(static_cast<int64_t>(r.y) + r.height, height);
    // Drops negative sizes too. For a buffer 100 wide, x -10 with width 30 gives edges 0 and 20
    // and is kept.
    if (right <= left || bottom <= top)
      continue;
    result.push_back(PixelRect{static_cast<int>(left), static_cast<int>(top),
                               static_cast<int>(right - left),
                               static_cast<int>(bottom - top)});
  }
  return result;
}

}  // namespace appkit
}  // namespace desktop
