// The frame a window shows through X shared memory, composed in memory: the
// page at the top left, the background elsewhere, translucent fills over
// it. The frame must hold exactly that picture after every Compose, whether
// the page went straight into the frame or through the kept copy, and
// Compose must name every rectangle that changed on screen.

#include <cstdint>
#include <vector>

#include "desktop/appkit/software_page_frame.h"
#include "gtest/gtest.h"

namespace desktop {
namespace appkit {
namespace {

constexpr uint32_t kBackground = 0xFF303030u;

// A page whose every pixel is distinct (and opaque unless |alpha| says).
std::vector<uint32_t> Page(int width,
                           int height,
                           uint32_t seed,
                           uint32_t alpha = 0xFF000000u) {
  std::vector<uint32_t> page(static_cast<size_t>(width) * height);
  for (size_t i = 0; i < page.size(); ++i)
    page[i] =
        alpha | ((static_cast<uint32_t>(i) * 2654435761u ^ seed) & 0x00FFFFFFu);
  return page;
}

// The shown picture: what the frame must hold.
std::vector<uint32_t> Expected(const std::vector<uint32_t>& page,
                               int page_width,
                               int page_height,
                               int width,
                               int height) {
  std::vector<uint32_t> frame(static_cast<size_t>(width) * height, kBackground);
  for (int y = 0; y < height && y < page_height; ++y) {
    for (int x = 0; x < width && x < page_width; ++x)
      frame[y * width + x] = page[y * page_width + x] | 0xFF000000u;
  }
  return frame;
}

// Counts the pixels where |frame| differs from |expected|.
int Differences(const std::vector<uint32_t>& frame,
                const std::vector<uint32_t>& expected) {
  int count = 0;
  for (size_t i = 0; i < frame.size(); ++i)
    count += frame[i] != expected[i];
  return count;
}

// Whether |rects| cover the pixel (x, y).
bool Covers(const std::vector<PixelRect>& rects, int x, int y) {
  for (const PixelRect& r : rects) {
    if (x >= r.x && x < r.x + r.width && y >= r.y && y < r.y + r.height)
      return true;
  }
  return false;
}

class SoftwarePageFrameTest : public ::testing::Test {
 protected:
  static constexpr int kWidth = 64;
  static constexpr int kHeight = 40;

  SoftwarePageFrameTest()
      : memory_(static_cast<size_t>(kWidth) * kHeight, 0xDEADBEEFu),
        frame_(kBackground) {
    frame_.AttachFrame(memory_.data(), kWidth, kHeight, kWidth);
  }

  std::vector<uint32_t> memory_;
  SoftwarePageFrame frame_;
};

TEST_F(SoftwarePageFrameTest, AWholePageOfTheFramesSizeIsShownWhole) {
  const std::vector<uint32_t> page = Page(kWidth, kHeight, 1);
  frame_.TakePage(page.data(), kWidth, kHeight, {});
  const std::vector<PixelRect> shown = frame_.Compose({});
  EXPECT_EQ(shown, (std::vector<PixelRect>{{0, 0, kWidth, kHeight}}));
  EXPECT_EQ(
      Differences(memory_, Expected(page, kWidth, kHeight, kWidth, kHeight)),
      0);
  EXPECT_TRUE(frame_.Compose({}).empty()) << "nothing changed since";
}

TEST_F(SoftwarePageFrameTest, DirtyRectanglesChangeOnlyThemselves) {
  const std::vector<uint32_t> first = Page(kWidth, kHeight, 1);
  const std::vector<uint32_t> second = Page(kWidth, kHeight, 2);
  frame_.TakePage(first.data(), kWidth, kHeight, {});
  frame_.Compose({});
  frame_.TakePage(second.data(), kWidth, kHeight, {{4, 10, 20, 3}});
  const std::vector<PixelRect> shown = frame_.Compose({});
  EXPECT_EQ(shown, (std::vector<PixelRect>{{4, 10, 20, 3}}));
  std::vector<uint32_t> mixed = first;
  for (int y = 10; y < 13; ++y) {
    for (int x = 4; x < 24; ++x)
      mixed[y * kWidth + x] = second[y * kWidth + x];
  }
  EXPECT_EQ(
      Differences(memory_, Expected(mixed, kWidth, kHeight, kWidth, kHeight)),
      0);
}

TEST_F(SoftwarePageFrameTest, TheFrameIsOpaqueWhateverThePagesAlpha) {
  const std::vector<uint32_t> page = Page(kWidth, kHeight, 3, 0x00000000u);
  frame_.TakePage(page.data(), kWidth, kHeight, {});
  frame_.Compose({});
  for (uint32_t pixel : memory_)
    ASSERT_EQ(pixel >> 24, 0xFFu);
}

TEST_F(SoftwarePageFrameTest, FillsBlendOverThePageAndLeaveWithoutATrace) {
  const std::vector<uint32_t> page = Page(kWidth, kHeight, 4);
  const std::vector<uint32_t> plain =
      Expected(page, kWidth, kHeight, kWidth, kHeight);
  frame_.TakePage(page.data(), kWidth, kHeight, {});
  frame_.Compose({});

  // Opaque white over a band, half-transparent black over a square.
  const std::vector<PixelFill> fills = {{{0, 5, kWidth, 4}, 1, 1, 1, 1},
                                        {{10, 20, 8, 8}, 0, 0, 0, 0.5}};
  const std::vector<PixelRect> shown = frame_.Compose(fills);
  EXPECT_TRUE(Covers(shown, 0, 5) && Covers(shown, kWidth - 1, 8));
  EXPECT_TRUE(Covers(shown, 10, 20) && Covers(shown, 17, 27));
  EXPECT_EQ(memory_[6 * kWidth + 30], 0xFFFFFFFFu);
  const uint32_t under = plain[22 * kWidth + 12];
  const uint32_t half = memory_[22 * kWidth + 12];
  for (int shift : {0, 8, 16}) {
    const int expected =
        static_cast<int>(((under >> shift) & 0xFF) * 255 / 2) / 255;
    EXPECT_NEAR(static_cast<int>((half >> shift) & 0xFF), expected, 1)
        << "channel at bit " << shift;
  }
  EXPECT_EQ(memory_[30 * kWidth + 30], plain[30 * kWidth + 30])
      << "outside the fills the page shows";

  // The page repaints under the fills: they stay over the new pixels.
  const std::vector<uint32_t> second = Page(kWidth, kHeight, 5);
  frame_.TakePage(second.data(), kWidth, kHeight, {});
  frame_.Compose(fills);
  EXPECT_EQ(memory_[6 * kWidth + 30], 0xFFFFFFFFu);
  EXPECT_EQ(memory_[30 * kWidth + 30], second[30 * kWidth + 30] | 0xFF000000u);

  // The fills go: the page shows again where they were, exactly.
  const std::vector<PixelRect> cleared = frame_.Compose({});
  EXPECT_TRUE(Covers(cleared, 0, 5) && Covers(cleared, 17, 27));
  EXPECT_EQ(
      Differences(memory_, Expected(second, kWidth, kHeight, kWidth, kHeight)),
      0);

  // And later partial repaints go on where they belong.
  const std::vector<uint32_t> third = Page(kWidth, kHeight, 6);
  frame_.TakePage(third.data(), kWidth, kHeight, {{0, 0, kWidth, 2}});
  frame_.Compose({});
  std::vector<uint32_t> mixed = second;
  for (int i = 0; i < 2 * kWidth; ++i)
    mixed[i] = third[i];
  EXPECT_EQ(
      Differences(memory_, Expected(mixed, kWidth, kHeight, kWidth, kHeight)),
      0);
}

TEST_F(SoftwarePageFrameTest, PagesOfAnotherSizeSitTopLeftOnTheBackground) {
  struct Case {
    const char* what;
    int width;
    int height;
  };
  const Case cases[] = {{"smaller", 30, 20},
                        {"wider and shorter", 100, 10},
                        {"larger", 80, 50},
                        {"the frame's size again", kWidth, kHeight},
                        {"narrower", 10, kHeight}};
  uint32_t seed = 10;
  for (const Case& c : cases) {
    const std::vector<uint32_t> page = Page(c.width, c.height, ++seed);
    frame_.TakePage(page.data(), c.width, c.height, {{0, 0, 1, 1}});
    const std::vector<PixelRect> shown = frame_.Compose({});
    EXPECT_EQ(shown, (std::vector<PixelRect>{{0, 0, kWidth, kHeight}}))
        << c.what << ": a new size shows the whole frame";
    EXPECT_EQ(Differences(memory_,
                          Expected(page, c.width, c.height, kWidth, kHeight)),
              0)
        << c.what;
    // A dirty part of the page, within the frame or not.
    const std::vector<uint32_t> next = Page(c.width, c.height, ++seed);
    frame_.TakePage(next.data(), c.width, c.height, {{2, 2, 5, 5}});
    frame_.Compose({});
    std::vector<uint32_t> mixed = page;
    for (int y = 2; y < 7 && y < c.height; ++y) {
      for (int x = 2; x < 7 && x < c.width; ++x)
        mixed[y * c.width + x] = next[y * c.width + x];
    }
    EXPECT_EQ(Differences(memory_,
                          Expected(mixed, c.width, c.height, kWidth, kHeight)),
              0)
        << c.what << ": after a partial repaint";
  }
}

TEST_F(SoftwarePageFrameTest, TheFrameCanBeReplacedWithoutLosingThePage) {
  const std::vector<uint32_t> page = Page(kWidth, kHeight, 20);
  frame_.TakePage(page.data(), kWidth, kHeight, {});
  frame_.Compose({});
  // The window grows: the old memory goes, a larger one comes, and no new
  // page has been painted yet.
  frame_.AttachFrame(nullptr, 0, 0, 0);
  std::fill(memory_.begin(), memory_.end(), 0u);
  EXPECT_TRUE(frame_.Compose({}).empty()) << "no frame, nothing to show";
  constexpr int kWide = kWidth + 16;
  constexpr int kStride = kWide + 3;  // rows may be padded
  std::vector<uint32_t> larger(static_cast<size_t>(kStride) * (kHeight + 4),
                               0x12345678u);
  frame_.AttachFrame(larger.data(), kWide, kHeight + 4, kStride);
  const std::vector<PixelRect> shown = frame_.Compose({});
  EXPECT_EQ(shown, (std::vector<PixelRect>{{0, 0, kWide, kHeight + 4}}));
  const std::vector<uint32_t> expected =
      Expected(page, kWidth, kHeight, kWide, kHeight + 4);
  int differences = 0;
  for (int y = 0; y < kHeight + 4; ++y) {
    for (int x = 0; x < kWide; ++x)
      differences += larger[y * kStride + x] != expected[y * kWide + x];
    EXPECT_EQ(larger[y * kStride + kWide], 0x12345678u)
        << "the row padding is left alone";
  }
  EXPECT_EQ(differences, 0);
}

TEST_F(SoftwarePageFrameTest, InvalidInputChangesNothing) {
  const std::vector<uint32_t> page = Page(kWidth, kHeight, 30);
  frame_.TakePage(page.data(), kWidth, kHeight, {});
  frame_.Compose({});
  const std::vector<uint32_t> before = memory_;
  frame_.TakePage(nullptr, kWidth, kHeight, {});
  frame_.TakePage(page.data(), 0, kHeight, {});
  frame_.TakePage(page.data(), kWidth, -1, {});
  frame_.TakePage(page.data(), kWidth, kHeight, {{kWidth, 0, 5, 5}});
  EXPECT_TRUE(frame_.Compose({}).empty());
  // Fills far outside or empty draw nothing.
  EXPECT_TRUE(frame_
                  .Compose({{{-100, -100, 10, 10}, 0, 0, 0, 1},
                            {{5, 5, 0, 10}, 0, 0, 0, 1},
                            {{5, 5, 10, 10}, 0, 0, 0, 0}})
                  .size() <= 3);
  EXPECT_EQ(Differences(memory_, before), 0);
}

}  // namespace
}  // namespace appkit
}  // namespace desktop
