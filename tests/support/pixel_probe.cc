#include "tests/support/pixel_probe.h"

namespace qor_test {

int CountDarkPixels(const std::function<uint32_t(int x, int y)>& at,
                    int x,
                    int y,
                    int w,
                    int h) {
  int dark = 0;
  for (int yy = y; yy < y + h; ++yy) {
    for (int xx = x; xx < x + w; ++xx) {
      const uint32_t c = at(xx, yy);
      if (((c >> 16) & 0xff) + ((c >> 8) & 0xff) + (c & 0xff) < 3 * 128)
        ++dark;
    }
  }
  return dark;
}

}  // namespace qor_test
