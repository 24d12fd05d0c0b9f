// The page painter: pixels where CSS puts boxes and text, form controls
// with their state, the view size honoured and the layout tree kept.
#include "paint/page_painter.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tests/support/pixel_probe.h"

namespace cef_runtime {
namespace {

// The pixels are packed rows, four bytes each and top row first, with no padding between rows.
// `width` has to be the width they were painted at, because `At` uses it as the row length.
struct View {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> bgra;

  // 0xRRGGBB of the pixel at x, y.
  uint32_t At(int x, int y) const {
    // Widening `y` first keeps the whole product in size_t. In a 400-wide view, pixel 50,40 starts
    // at byte (40 * 400 + 50) * 4 = 64200. Nothing checks the range, so an `x` past the width
    // reads from the next row.
    const size_t i = (static_cast<size_t>(y) * width + x) * 4;
    return (uint32_t{bgra[i + 2]} << 16) | (uint32_t{bgra[i + 1]} << 8) |
           bgra[i];
  }
  // Number of pixels in the rectangle darker than mid grey.
  int DarkPixels(int x, int y, int w, int h) const {
    // `w` and `h` are sizes, not a far corner, and each pixel is read through `At`, so the
    // rectangle must lie inside the view.
    return qor_test::CountDarkPixels(
        [this](int px, int py) { return At(px, py); }, x, y, w, h);
  }
};

// Taking the painter from the caller lets a test paint several times with one instance and then
// read its counters and scroll position. The markup is set again before every paint, even when it
// has not changed.
View PaintMarkup(PagePainter& painter,
                 const std::string& markup,
                 int width = 400,
                 int height = 300,
                 int scroll_y = 0) {
  painter.SetMarkup(markup, "file:///nowhere/page.html");
  View view;
  view.width = width;
  view.height = height;
  EXPECT_TRUE(painter.Paint(width, height, scroll_y, &view.bgra));
  EXPECT_EQ(view.bgra.size(), static_cast<size_t>(width) * height * 4);
  return view;
}

// Uses a new painter per call, so no layout or scroll position carries over. The view owns its
// pixels and outlives the painter.
View PaintMarkup(const std::string& markup,
                 int width = 400,
                 int height = 300,
                 int scroll_y = 0) {
  PagePainter painter;
  return PaintMarkup(painter, markup, width, height, scroll_y);
}

constexpr char kBox[] =
    "<html><body style='margin:0'>"
    "<div style='position:absolute;left:50px;top:40px;width:100px;"
    "height:60px;background-color:#ff0000'></div></body></html>";

// The box covers x 50 to 149 and y 40 to 99. The probes take its first and last pixels, then the
// nearest ones outside: 49 and 150 across, 39 and 100 down.
TEST(PagePainterTest, ColouredBoxIsPaintedWhereCssPutsIt) {
  const View view = PaintMarkup(kBox);
  struct Probe {
    int x, y;
    uint32_t colour;
  } probes[] = {
      {50, 40, 0xff0000},   {149, 99, 0xff0000},  {100, 70, 0xff0000},
      {49, 70, 0xffffff},   {150, 70, 0xffffff},  {100, 39, 0xffffff},
      {100, 100, 0xffffff}, {399, 299, 0xffffff},
  };
  for (const Probe& p : probes)
    EXPECT_EQ(view.At(p.x, p.y), p.colour) << "at " << p.x << "," << p.y;
}

TEST(PagePainterTest, TextIsDrawnInsideItsBox) {
  const View view = PaintMarkup(
      "<body style='margin:0'><p style='margin:0;position:absolute;left:20px;"
      "top:100px;width:200px;height:30px;font-family:\"DejaVu Sans\";"
      "font-size:20px'>Question one</p></body>");
  // Only a minimum is asked for, since the exact count depends on how the glyphs are rasterised.
  EXPECT_GT(view.DarkPixels(20, 100, 200, 30), 50);
  EXPECT_EQ(view.DarkPixels(0, 0, 400, 95), 0);
  EXPECT_EQ(view.DarkPixels(0, 135, 400, 165), 0);
}

TEST(PagePainterTest, BodyBackgroundFillsTheWholeView) {
  // The body has one line of text and keeps its default margin, so both corners lie outside its
  // own box. They are blue only if the background spreads to the whole canvas.
  const View view =
      PaintMarkup("<body style='background-color:#0000ff'>short</body>");
  EXPECT_EQ(view.At(399, 299), 0x0000ffu);
  EXPECT_EQ(view.At(0, 0), 0x0000ffu);
}

TEST(PagePainterTest, AResizePaintsAtTheNewSize) {
  PagePainter painter;
  const std::string markup =
      "<body style='margin:0'><div style='width:50%;height:20px;"
      "background-color:#00ff00'></div></body>";
  // Half of 200 is 100, so column 99 is the last green one; at 640 the edge moves to 320. The
  // single build at the end shows that a new size lays out the existing tree again.
  View small = PaintMarkup(painter, markup, 200, 100);
  EXPECT_EQ(small.At(99, 10), 0x00ff00u);
  EXPECT_EQ(small.At(100, 10), 0xffffffu);
  View large = PaintMarkup(painter, markup, 640, 480);
  EXPECT_EQ(large.At(319, 10), 0x00ff00u);
  EXPECT_EQ(large.At(320, 10), 0xffffffu);
  EXPECT_EQ(painter.layout_builds(), 1);
}

TEST(PagePainterTest, TheLayoutTreeIsRebuiltOnlyWhenTheMarkupChanges) {
  PagePainter painter;
  const std::string markup = std::string(kBox) + "<p>some words here</p>";
  PaintMarkup(painter, markup);
  PaintMarkup(painter, markup);
  EXPECT_EQ(painter.layout_builds(), 1);
  // The paragraph has three different words, each needing a measured width.
  EXPECT_GE(painter.container().cached_word_widths(), 3u);
  PaintMarkup(painter, markup + "<p>more</p>");
  EXPECT_EQ(painter.layout_builds(), 2);
  EXPECT_GT(painter.container().cached_word_widths(), 0u);
}

TEST(PagePainterTest, ScrollingMovesTheContentUpWithinThePage) {
  // The page is 40 + 60 + 1000 = 1100 px tall, so a 300 px view can scroll by at most 800. Asking
  // for 5000 gives 800 and puts the red block's top at 40 - 800 = -760; asking for -50 gives 0.
  const std::string tall =
      "<body style='margin:0'><div style='height:40px'></div>"
      "<div style='height:60px;background-color:#ff0000'></div>"
      "<div style='height:1000px'></div></body>";
  struct Case {
    int asked;
    int painted;
    int red_top;  // first red row in the view
  } cases[] = {{0, 0, 40}, {30, 30, 10}, {-50, 0, 40}, {5000, 800, -760}};
  for (const Case& c : cases) {
    // A fresh painter per case keeps one case's scroll position out of the next.
    PagePainter painter;
    const View view = PaintMarkup(painter, tall, 400, 300, c.asked);
    EXPECT_EQ(painter.last_scroll_y(), c.painted) << c.asked;
    if (c.red_top >= 0) {
      EXPECT_EQ(view.At(100, c.red_top), 0xff0000u) << c.asked;
      EXPECT_EQ(view.At(100, c.red_top - 1), 0xffffffu) << c.asked;
    } else {
      // The red block ends at 100 - 800 = -700, so the view's top row already shows the white
      // block after it.
      EXPECT_EQ(view.At(100, 0), 0xffffffu) << c.asked;
    }
  }
}

TEST(PagePainterTest, FormControlsShowTheirValueAndState) {
  const std::string markup =
      "<body style='margin:0'>"
      "<input id='t' value='WWWW' style='position:absolute;left:10px;"
      "top:10px;width:150px;height:24px;font-size:20px'>"
      "<input id='e' style='position:absolute;left:10px;top:50px;"
      "width:150px;height:24px'>"
      "<input type='checkbox' checked style='position:absolute;left:10px;"
      "top:100px;margin:0;width:16px;height:16px'>"
      "<input type='checkbox' style='position:absolute;left:40px;"
      "top:100px;margin:0;width:16px;height:16px'>"
      "<input type='radio' checked style='position:absolute;left:70px;"
      "top:100px;margin:0;width:16px;height:16px'>"
      "</body>";
  const View view = PaintMarkup(markup);
  // The value's text inside the text field, an empty field stays empty
  // inside its border.
  EXPECT_GT(view.DarkPixels(12, 12, 140, 22), 20);
  // The rectangle starts three pixels in from the field's corner, so the border is not counted.
  EXPECT_EQ(view.DarkPixels(13, 53, 140, 20), 0);
  // A checked checkbox is filled, an unchecked one is white inside.
  EXPECT_NE(view.At(12, 102), 0xffffffu);
  // This is the centre of the second checkbox, where a tick or fill would show.
  EXPECT_EQ(view.At(48, 108), 0xffffffu);
  // A checked radio has its dot.
  EXPECT_NE(view.At(79, 109), 0xffffffu);
}

TEST(PagePainterTest, PlaceholderIsGreyAndSelectShowsItsSelectedOption) {
  const View view = PaintMarkup(
      "<body style='margin:0'><input placeholder='Answer here' "
      "style='position:absolute;left:10px;top:10px;width:200px;height:24px;"
      "font-size:20px'><select style='position:absolute;left:10px;top:60px;"
      "width:200px;height:24px;font-size:20px'><option>No</option>"
      "<option selected>Yes</option></select></body>");
  int grey = 0;
  for (int y = 12; y < 34; ++y) {
    for (int x = 12; x < 200; ++x) {
      const uint32_t c = view.At(x, y);
      // Counts pixels that are not white, have equal blue and green, and are brighter than 80. A
      // grey such as 0x757575 counts (0x75 is 117), black does not.
      if (c != 0xffffff && (c & 0xff) == ((c >> 8) & 0xff) && (c & 0xff) > 80)
        ++grey;
    }
  }
  EXPECT_GT(grey, 10);
  EXPECT_GT(view.DarkPixels(12, 62, 180, 22), 10);
}

TEST(PagePainterTest, HostileMarkupNeverCrashes) {
  std::string deep;
  for (int i = 0; i < 20000; ++i)
    deep += "<div>";
  const char* pages[] = {"", "<p>just a <b>fragment", "<<<>>>",
                         "<style>@import 'missing.css'; p{color:}</style>x",
                         "<img src='missing.png'><img src='http://x/y.png'>"};
  // The views are dropped because the helper itself expects each paint to succeed and fill a
  // buffer of the full size, even for the empty string.
  for (const char* page : pages)
    PaintMarkup(page);
  const View view = PaintMarkup(deep);
  EXPECT_EQ(view.At(10, 10), 0xffffffu);
  EXPECT_GT(MarkupNestingDepth(deep), kMaxLaidOutDepth);
  // `br`, `input` and `img` take no children and add no level, so only the paragraph counts.
  EXPECT_EQ(MarkupNestingDepth("<p><br><input><img/></p>"), 1);

  PagePainter painter;
  std::vector<uint8_t> pixels;
  EXPECT_FALSE(painter.Paint(0, 10, 0, &pixels));
  // This size would need 40,000,000,000 bytes, more than 32 bits can count. Both refusals share
  // one vector, which must still be empty afterwards.
  EXPECT_FALSE(painter.Paint(100000, 100000, 0, &pixels));
  EXPECT_TRUE(pixels.empty());
}

}  // namespace
}  // namespace cef_runtime
