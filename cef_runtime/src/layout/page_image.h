// A picture a page shows in an <img> or a CSS background: PNG, JPEG and GIF
// (its first frame) decoded with gdk-pixbuf into a cairo surface, SVG kept
// as a librsvg document and drawn as vectors at the size it is shown.
// Decoding refuses pictures larger than the caps below before any pixel
// memory is taken, so a hostile file cannot exhaust the renderer's memory.
#ifndef CEF_RUNTIME_SRC_LAYOUT_PAGE_IMAGE_H_
#define CEF_RUNTIME_SRC_LAYOUT_PAGE_IMAGE_H_

#include <cairo.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

typedef struct _RsvgHandle RsvgHandle;

namespace cef_runtime {

// Largest encoded picture read, in bytes.
constexpr size_t kMaxImageFileBytes = 32u * 1024u * 1024u;
// Largest decoded picture: width * height and either side, in pixels.
constexpr int64_t kMaxImagePixels = 4096LL * 4096LL;
constexpr int kMaxImageSide = 16384;

class PageImage {
 public:
  // The picture `bytes` hold (the format is told by its first bytes), or
  // nullptr when they hold none this class reads, are corrupt or exceed
  // the caps.
  static std::unique_ptr<PageImage> Decode(const std::string& bytes);
  // Reads the file at `path` (at most kMaxImageFileBytes) and decodes it.
  static std::unique_ptr<PageImage> DecodeFile(const std::string& path);

  ~PageImage();
  PageImage(const PageImage&) = delete;
  PageImage& operator=(const PageImage&) = delete;

  // The natural size in CSS pixels.
  int width() const { return width_; }
  int height() const { return height_; }

  // Draws the picture scaled to w x h with its top-left at (x, y); when
  // repeated along an axis, tiles of that size cover what the current clip
  // leaves along it (the caller clips to the painted area).
  void Draw(cairo_t* cr,
            double x,
            double y,
            double w,
            double h,
            bool repeat_x,
            bool repeat_y) const;

 private:
  PageImage() = default;
  // A surface of the picture at w x h device pixels (SVG only).
  cairo_surface_t* Rasterize(int w, int h) const;

  int width_ = 0;
  int height_ = 0;
  cairo_surface_t* surface_ = nullptr;  // raster formats
  RsvgHandle* svg_ = nullptr;           // SVG
};

}  // namespace cef_runtime

#endif  // CEF_RUNTIME_SRC_LAYOUT_PAGE_IMAGE_H_
