/*
 * Reads pixels from BGRA memory and compares or counts them channel by channel.
 */
#include "tests/support/pixel_probe.h"

#include <cstddef>
#include <initializer_list>

namespace qor_test {

uint32_t RgbAt(const void* bgra, int stride, int x, int y) {
  const uint8_t* pixel = static_cast<const uint8_t*>(bgra) +
                         static_cast<size_t>(y) * stride +
                         static_cast<size_t>(x) * 4;
  // Bytes 10 20 30 ff in memory give 0x302010; alpha is dropped.
  return (uint32_t{pixel[2]} << 16) | (uint32_t{pixel[1]} << 8) | pixel[0];
}

bool ColoursNear(uint32_t a, uint32_t b, int tolerance) {
  for (int shift : {0, 8, 16}) {
    const int ca = (a >> shift) & 0xff, cb = (b >> shift) & 0xff;
    if (ca - cb > tolerance || cb - ca > tolerance)
      return false;
  }
  return true;
}

int PixelProbe::DarkPixels(int x, int y, int w, int h) const {
  int dark = 0;
  for (int yy = y; yy < y + h; ++yy) {
    for (int xx = x; xx < x + w; ++xx) {
      const uint32_t c = At(xx, yy);
      // Compares the plain channel sum with 384, without weighting by perceived brightness: pure
      // red sums to 255 and counts as dark, while 0x808080 sums to exactly 384 and does not.
      if (((c >> 16) & 0xff) + ((c >> 8) & 0xff) + (c & 0xff) < 3 * 128)
        ++dark;
    }
  }
  return dark;
}

}  // namespace qor_test
