#include "tests/support/png_picture.h"

#include <cairo.h>

#include <cstring>

#include "tests/support/pixel_probe.h"

namespace qor_test {

PngPicture::PngPicture(const std::string& path)
    : surface_(cairo_image_surface_create_from_png(path.c_str()),
               cairo_surface_destroy) {}

bool PngPicture::ok() const {
  return cairo_surface_status(surface_.get()) == CAIRO_STATUS_SUCCESS;
}

int PngPicture::width() const {
  return cairo_image_surface_get_width(surface_.get());
}

int PngPicture::height() const {
  return cairo_image_surface_get_height(surface_.get());
}

uint32_t PngPicture::At(int x, int y) const {
  const unsigned char* data = cairo_image_surface_get_data(surface_.get());
  const int stride = cairo_image_surface_get_stride(surface_.get());
  uint32_t pixel;
  std::memcpy(&pixel, data + y * stride + x * 4, 4);
  return pixel & 0xffffff;
}

int PngPicture::DarkPixels(int x, int y, int w, int h) const {
  return CountDarkPixels([this](int px, int py) { return At(px, py); }, x, y, w,
                         h);
}

bool ColoursNear(uint32_t a, uint32_t b, int tolerance) {
  for (int shift : {0, 8, 16}) {
    const int ca = (a >> shift) & 0xff, cb = (b >> shift) & 0xff;
    if (ca - cb > tolerance || cb - ca > tolerance)
      return false;
  }
  return true;
}

}  // namespace qor_test
