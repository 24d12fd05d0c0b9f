// A PNG file read back for pixel probes (what qor-peer --screenshot
// wrote): its size, single pixels as 0xRRGGBB and dark pixel counts, as
// PixelProbe (pixel_probe.h) answers them.
#ifndef QOR_TESTS_SUPPORT_PNG_PICTURE_H_
#define QOR_TESTS_SUPPORT_PNG_PICTURE_H_

#include <cstdint>
#include <memory>
#include <string>

#include "tests/support/pixel_probe.h"

typedef struct _cairo_surface cairo_surface_t;

namespace qor_test {

class PngPicture {
 public:
  explicit PngPicture(const std::string& path);
  bool ok() const;
  int width() const;
  int height() const;
  // The pixel at x, y as 0xRRGGBB (inside the picture only).
  uint32_t At(int x, int y) const;
  // Number of pixels in the rectangle darker than mid grey.
  int DarkPixels(int x, int y, int w, int h) const;
  // The probe over the picture's pixels (while the picture lives).
  PixelProbe Probe() const;

 private:
  std::unique_ptr<cairo_surface_t, void (*)(cairo_surface_t*)> surface_;
};

}  // namespace qor_test

#endif  // QOR_TESTS_SUPPORT_PNG_PICTURE_H_
