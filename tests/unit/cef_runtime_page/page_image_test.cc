// Pictures of pages: each format decodes to its natural size and colour,
// and corrupt, truncated, unknown and oversized files decode to nothing.
#include "layout/page_image.h"

#include <gtest/gtest.h>

#include <cairo.h>

#include <cstdint>
#include <string>

#include "tests/support/peer_runner.h"

namespace cef_runtime {
namespace {

std::string Fixture(const std::string& name) {
  return qor_test::SourcePath("tests/integration/paint/pages/images/" + name);
}

// The colour (0xRRGGBB) at the centre of `image` drawn into a 20x20 view
// at (0, 0) scaled to 20x20 over a white ground.
uint32_t CentreColour(const PageImage& image) {
  // This format keeps a pixel in 32 bits with the top eight unused, which is why they are masked
  // off at the end.
  cairo_surface_t* surface =
      cairo_image_surface_create(CAIRO_FORMAT_RGB24, 20, 20);
  cairo_t* cr = cairo_create(surface);
  // Where the picture draws nothing, the white shows through, and that is far from all the colours
  // expected below.
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_paint(cr);
  image.Draw(cr, 0, 0, 20, 20, false, false);
  cairo_destroy(cr);
  // Drawing may still be pending, so it is flushed before the memory is read directly.
  cairo_surface_flush(surface);
  const unsigned char* row = cairo_image_surface_get_data(surface) +
                             10 * cairo_image_surface_get_stride(surface);
  // Row 10 and column 10 are the centre of 20 x 20. The pixel is copied out before the surface,
  // which owns the memory, is destroyed.
  const uint32_t pixel = reinterpret_cast<const uint32_t*>(row)[10];
  cairo_surface_destroy(surface);
  return pixel & 0xffffff;
}

// Each channel within `tolerance` (JPEG is lossy).
bool Near(uint32_t a, uint32_t b, int tolerance) {
  // Goes through blue, green and red in turn. With a tolerance of 8, 0x05bc02 is near 0x00c000, as
  // the channels differ by 5, 4 and 2; a difference of 9 in one of them is enough to fail.
  for (int shift : {0, 8, 16}) {
    const int ca = (a >> shift) & 0xff, cb = (b >> shift) & 0xff;
    if (ca - cb > tolerance || cb - ca > tolerance)
      return false;
  }
  return true;
}

TEST(PageImageTest, EachFormatDecodesToItsSizeAndColour) {
  struct Case {
    const char* file;
    int width, height;
    uint32_t colour;
  } cases[] = {
      {"red.png", 8, 8, 0xff0000},
      {"green.jpg", 8, 8, 0x00c000},
      {"blue.gif", 8, 8, 0x0000ff},
      {"orange.svg", 10, 10, 0xff8000},
  };
  for (const Case& c : cases) {
    std::unique_ptr<PageImage> image = PageImage::DecodeFile(Fixture(c.file));
    ASSERT_TRUE(image) << c.file;
    EXPECT_EQ(image->width(), c.width) << c.file;
    EXPECT_EQ(image->height(), c.height) << c.file;
    EXPECT_TRUE(Near(CentreColour(*image), c.colour, 8))
        << c.file << " " << std::hex << CentreColour(*image);
  }
}

TEST(PageImageTest, BadFilesDecodeToNothing) {
  for (const char* file :
       {"corrupt.png", "truncated.png", "huge.png", "missing.png"})
    EXPECT_FALSE(PageImage::DecodeFile(Fixture(file))) << file;
  // Some entries are nothing but the opening bytes of a format, so recognising the type is not
  // enough. The SVG is well formed and covers just 500000 pixels, yet its width alone rules it
  // out.
  const std::string bad_bytes[] = {
      "", "GIF89a", std::string("\xff\xd8\xff\xe0", 4), "<html></html>",
      "<svg xmlns='http://www.w3.org/2000/svg' width='100000' height='5'/>"};
  for (const std::string& bytes : bad_bytes)
    EXPECT_FALSE(PageImage::Decode(bytes)) << bytes;
}

// A missing height follows from the view box's shape: a width of 60 with a box of 40 x 20 gives 60
// * 20 / 40 = 30. With neither size nor view box the result is 300 x 150, the usual CSS default.
TEST(PageImageTest, AnSvgWithoutASizeTakesItsViewBoxOrTheDefault) {
  struct Case {
    const char* svg;
    int width, height;
  } cases[] = {
      {"<svg xmlns='http://www.w3.org/2000/svg' viewBox='0 0 40 20'/>", 40, 20},
      {"<svg xmlns='http://www.w3.org/2000/svg' width='60' "
       "viewBox='0 0 40 20'/>",
       60, 30},
      {"<svg xmlns='http://www.w3.org/2000/svg'/>", 300, 150},
  };
  for (const Case& c : cases) {
    std::unique_ptr<PageImage> image = PageImage::Decode(c.svg);
    ASSERT_TRUE(image) << c.svg;
    EXPECT_EQ(image->width(), c.width) << c.svg;
    EXPECT_EQ(image->height(), c.height) << c.svg;
  }
}

}  // namespace
}  // namespace cef_runtime
