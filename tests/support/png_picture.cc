/*
 * Loads a PNG through cairo and lends its pixels to a PixelProbe.
 */
#include "tests/support/png_picture.h"

#include <cairo.h>

namespace qor_test {

// On failure cairo returns a surface in an error state, not null, so construction goes through and
// ok() has to be asked before any pixel is probed.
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

PixelProbe PngPicture::Probe() const {
  // The stride comes from cairo, which decides the row layout.
  return PixelProbe(cairo_image_surface_get_data(surface_.get()), width(),
                    height(), cairo_image_surface_get_stride(surface_.get()));
}

uint32_t PngPicture::At(int x, int y) const {
  return Probe().At(x, y);
}

int PngPicture::DarkPixels(int x, int y, int w, int h) const {
  return Probe().DarkPixels(x, y, w, h);
}

}  // namespace qor_test
