/*
 * Keeps a copy of the latest painted view and writes it as a PNG file through cairo on request.
 */
#include "peer/screenshot.h"

#include <cairo.h>

#include <cstring>

namespace peer {

void Screenshot::Keep(const void* bgra, int width, int height) {
  if (!bgra || width <= 0 || height <= 0)
    return;
  width_ = width;
  height_ = height;
  pixels_.resize(static_cast<size_t>(width) * height);
  // Four bytes per pixel: B, G, R, A in memory reads as 0xAARRGGBB on a little-endian machine,
  // which is also cairo's ARGB32 layout.
  std::memcpy(pixels_.data(), bgra, pixels_.size() * 4);
}

uint32_t Screenshot::PixelAt(int x, int y) const {
  if (x < 0 || y < 0 || x >= width_ || y >= height_)
    return 0;
  return pixels_[static_cast<size_t>(y) * width_ + x];
}

bool Screenshot::WritePng(const std::string& path, std::string* error) const {
  if (pixels_.empty()) {
    *error = "nothing was painted";
    return false;
  }
  // cairo takes a writable buffer, so this const method lends it a copy, which must outlive the
  // surface.
  std::vector<uint32_t> copy = pixels_;
  cairo_surface_t* surface = cairo_image_surface_create_for_data(
      reinterpret_cast<unsigned char*>(copy.data()), CAIRO_FORMAT_ARGB32,
      width_, height_, width_ * 4);
  const cairo_status_t status =
      cairo_surface_write_to_png(surface, path.c_str());
  cairo_surface_destroy(surface);
  if (status != CAIRO_STATUS_SUCCESS) {
    *error = std::string("cannot write ") + path + ": " +
             cairo_status_to_string(status);
    return false;
  }
  return true;
}

}  // namespace peer
