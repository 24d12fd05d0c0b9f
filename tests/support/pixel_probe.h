// Pixel probes shared by the paint tests: how many pixels of a rectangle are
// darker than mid grey (text and borders on a light page), for any picture
// that can answer a pixel as 0xRRGGBB.
#ifndef QOR_TESTS_SUPPORT_PIXEL_PROBE_H_
#define QOR_TESTS_SUPPORT_PIXEL_PROBE_H_

#include <cstdint>
#include <functional>

namespace qor_test {

// Number of pixels in the rectangle (x, y, w, h) whose colour `at` gives as
// darker than mid grey.
int CountDarkPixels(const std::function<uint32_t(int x, int y)>& at,
                    int x,
                    int y,
                    int w,
                    int h);

}  // namespace qor_test

#endif  // QOR_TESTS_SUPPORT_PIXEL_PROBE_H_
