// Colour probes shared by the paint tests, for any 32-bit BGRA picture
// (OnPaint's buffers, the painter's output, cairo's ARGB32 images such as
// a PNG read back): a pixel as 0xRRGGBB, how many pixels of a rectangle are
// darker than mid grey (text and borders on a light page), and whether two
// colours are the same within a tolerance.
//
//   qor_test::PixelProbe view(bgra.data(), width, height);
//   EXPECT_EQ(view.At(60, 50), 0xff0000u);
//   EXPECT_GT(view.DarkPixels(20, 100, 200, 30), 50);
//   EXPECT_TRUE(qor_test::ColoursNear(view.At(5, 5), 0x00c000u));
#ifndef QOR_TESTS_SUPPORT_PIXEL_PROBE_H_
#define QOR_TESTS_SUPPORT_PIXEL_PROBE_H_

#include <cstdint>

namespace qor_test {

// 0xRRGGBB of pixel (x, y) of BGRA pixels with |stride| bytes per row.
uint32_t RgbAt(const void* bgra, int stride, int x, int y);

// Each channel of two 0xRRGGBB colours within |tolerance| (lossy pictures,
// smoothed edges).
bool ColoursNear(uint32_t a, uint32_t b, int tolerance = 8);

// A picture of |width| x |height| BGRA pixels, |stride| bytes per row (0:
// rows follow each other), probed where it lies; it must outlive the
// probe. Probes must lie inside the picture.
class PixelProbe {
 public:
  PixelProbe(const void* bgra, int width, int height, int stride = 0)
      : bgra_(bgra),
        width_(width),
        height_(height),
        stride_(stride ? stride : width * 4) {}

  int width() const { return width_; }
  int height() const { return height_; }
  // The pixel at x, y as 0xRRGGBB.
  uint32_t At(int x, int y) const { return RgbAt(bgra_, stride_, x, y); }
  // Number of pixels in the rectangle darker than mid grey.
  int DarkPixels(int x, int y, int w, int h) const;

 private:
  const void* bgra_;
  int width_;
  int height_;
  int stride_;
};

}  // namespace qor_test

#endif  // QOR_TESTS_SUPPORT_PIXEL_PROBE_H_
