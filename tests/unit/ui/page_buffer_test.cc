// The AppKit backend's page buffers: clipping the renderer's dirty
// rectangles to a buffer, and the bitmap view's RGBA copy, which must take
// exactly the dirty parts and keep the rest of the last frame.

#include <cstdint>
#include <limits>
#include <vector>

#include "desktop/appkit/pixel_rect.h"
#include "desktop/appkit/rgba_page_buffer.h"
#include "gtest/gtest.h"

namespace desktop {
namespace appkit {
namespace {

// The extremes of int, for rectangles whose x + width or y + height would overflow in int
// arithmetic.
constexpr int kMax = std::numeric_limits<int>::max();
constexpr int kMin = std::numeric_limits<int>::min();

// Rectangles are given as x, y, width, height. An empty input list means the whole buffer, whereas
// a list whose rectangles are all dropped gives an empty result; callers must not confuse the two.
TEST(PixelRectTest, ClipsDirtyRectanglesToTheBuffer) {
  struct Case {
    const char* what;
    std::vector<PixelRect> dirty;
    std::vector<PixelRect> expected;
  };
  // For a buffer of 100 by 50: {90, 40, 30, 30} keeps 100 - 90 = 10 columns and 50 - 40 = 10 rows.
  // {-5, -5, 10, 10} ends at 5, so 5 by 5 remain from the origin. {1, 1, kMax, 2} keeps 100 - 1 =
  // 99 columns.
  const Case cases[] = {
      {"no rectangles stand for the whole buffer", {}, {{0, 0, 100, 50}}},
      {"inside stays", {{10, 5, 20, 10}}, {{10, 5, 20, 10}}},
      {"overhanging the right and bottom edges",
       {{90, 40, 30, 30}},
       {{90, 40, 10, 10}}},
      {"starting left of and above the buffer",
       {{-5, -5, 10, 10}},
       {{0, 0, 5, 5}}},
      {"outside and empty ones are dropped",
       {{100, 0, 5, 5}, {0, 50, 5, 5}, {3, 3, 0, 4}, {3, 3, -4, 4}},
       {}},
      {"huge values do not overflow",
       {{kMax, kMax, kMax, kMax}, {kMin, kMin, kMax, kMax}, {1, 1, kMax, 2}},
       {{1, 1, 99, 2}}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ClipToBuffer(c.dirty, 100, 50), c.expected) << c.what;
  // No input would stand for the whole buffer, but with width 0 that is itself an empty rectangle
  // and is left out.
  EXPECT_TRUE(ClipToBuffer({}, 0, 10).empty()) << "an empty buffer";
}

// A BGRA buffer whose pixel (x, y) is B=x, G=y, R=|red|, A=255.
std::vector<uint8_t> Frame(int width, int height, uint8_t red) {
  // The cast comes first so that the whole product is computed in size_t.
  std::vector<uint8_t> bgra(static_cast<size_t>(width) * height * 4);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      // Rows follow each other without padding, so a row is width * 4 bytes.
      uint8_t* p = &bgra[(static_cast<size_t>(y) * width + x) * 4];
      p[0] = static_cast<uint8_t>(x);
      p[1] = static_cast<uint8_t>(y);
      p[2] = red;
      p[3] = 255;
    }
  }
  return bgra;
}

// The red channel of RGBA pixel (x, y).
uint8_t RedAt(RgbaPageBuffer& buffer, int x, int y) {
  // Red is byte 0 of an RGBA pixel, so the pixel's offset needs no addition.
  return buffer.data()[(static_cast<size_t>(y) * buffer.width() + x) * 4];
}

TEST(RgbaPageBufferTest, FirstFrameIsTakenWholeWithBlueAndRedSwapped) {
  RgbaPageBuffer buffer;
  EXPECT_EQ(buffer.data(), nullptr);
  const std::vector<uint8_t> frame = Frame(8, 4, 200);
  // Dirty rectangles of a first frame do not limit it: nothing is there yet.
  EXPECT_EQ(buffer.Update(frame.data(), 8, 4, {{0, 0, 1, 1}}),
            (std::vector<PixelRect>{{0, 0, 8, 4}}));
  // Reading the flag also resets it, hence the opposite answer on the second call.
  EXPECT_TRUE(buffer.TakeStorageChanged());
  EXPECT_FALSE(buffer.TakeStorageChanged());
  // Pixel number 2 * 8 + 5 = 21, at byte 84. Its source bytes were B = 5, G = 2, R = 200, so
  // finding 200 first and 5 third proves the swap.
  const uint8_t* p = buffer.data() + (2 * 8 + 5) * 4;  // x 5, y 2
  EXPECT_EQ(p[0], 200);                                // R
  EXPECT_EQ(p[1], 2);                                  // G
  EXPECT_EQ(p[2], 5);                                  // B
  EXPECT_EQ(p[3], 255);                                // A
}

TEST(RgbaPageBufferTest, LaterFramesChangeOnlyTheirDirtyRectangles) {
  RgbaPageBuffer buffer;
  const std::vector<uint8_t> first = Frame(8, 4, 1);
  const std::vector<uint8_t> second = Frame(8, 4, 2);
  buffer.Update(first.data(), 8, 4, {});
  // Uses up the change reported for the first frame, so the check below speaks only about the
  // second.
  buffer.TakeStorageChanged();
  const uint8_t* storage = buffer.data();
  // The second rectangle starts at the last pixel, (7, 3), and is clipped from 9 by 9 to 1 by 1.
  // The result lists the clipped rectangles, which are the parts actually copied.
  EXPECT_EQ(buffer.Update(second.data(), 8, 4, {{2, 1, 3, 2}, {7, 3, 9, 9}}),
            (std::vector<PixelRect>{{2, 1, 3, 2}, {7, 3, 1, 1}}));
  EXPECT_FALSE(buffer.TakeStorageChanged()) << "same size, same storage";
  // An unchanged address means that whoever holds the pointer can keep using it while the size
  // stays the same.
  EXPECT_EQ(buffer.data(), storage);
  for (int y = 0; y < 4; ++y) {
    for (int x = 0; x < 8; ++x) {
      // Repeats the two clipped rectangles as half-open ranges: columns 2 to 4 in rows 1 and 2,
      // and the single corner pixel. Everything else must still show red 1 from the first frame.
      const bool dirty =
          (x >= 2 && x < 5 && y >= 1 && y < 3) || (x == 7 && y == 3);
      EXPECT_EQ(RedAt(buffer, x, y), dirty ? 2 : 1) << x << "," << y;
    }
  }
}

TEST(RgbaPageBufferTest, ANewSizeTakesTheWholeFrameIntoNewStorage) {
  RgbaPageBuffer buffer;
  const std::vector<uint8_t> small = Frame(4, 4, 1);
  const std::vector<uint8_t> large = Frame(6, 5, 9);
  buffer.Update(small.data(), 4, 4, {});
  buffer.TakeStorageChanged();
  EXPECT_EQ(buffer.Update(large.data(), 6, 5, {{0, 0, 1, 1}}),
            (std::vector<PixelRect>{{0, 0, 6, 5}}));
  EXPECT_TRUE(buffer.TakeStorageChanged());
  EXPECT_EQ(buffer.width(), 6);
  EXPECT_EQ(buffer.height(), 5);
  // The last pixel lies far outside the dirty rectangle passed in, so its value 9 shows that the
  // whole new frame was copied.
  EXPECT_EQ(RedAt(buffer, 5, 4), 9);
}

TEST(RgbaPageBufferTest, NullOrEmptyFramesAreIgnored) {
  RgbaPageBuffer buffer;
  const std::vector<uint8_t> frame = Frame(4, 4, 1);
  EXPECT_TRUE(buffer.Update(nullptr, 4, 4, {}).empty());
  EXPECT_TRUE(buffer.Update(frame.data(), 0, 4, {}).empty());
  // Negative sizes are refused as well as zero, before they could be turned into a huge allocation
  // size.
  EXPECT_TRUE(buffer.Update(frame.data(), 4, -1, {}).empty());
  EXPECT_EQ(buffer.data(), nullptr);
  EXPECT_FALSE(buffer.TakeStorageChanged());
}

}  // namespace
}  // namespace appkit
}  // namespace desktop
