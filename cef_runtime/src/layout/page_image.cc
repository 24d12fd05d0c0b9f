#include "layout/page_image.h"

#include <gdk-pixbuf/gdk-pixbuf.h>
#include <librsvg/rsvg.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace cef_runtime {
namespace {

// The SVG viewport of a document that gives no size of its own.
constexpr int kDefaultSvgWidth = 300;
constexpr int kDefaultSvgHeight = 150;
// Largest tile an SVG background is rasterized into, in device pixels.
constexpr int64_t kMaxSvgTilePixels = 2048LL * 2048LL;

enum class Format { kUnknown, kPng, kJpeg, kGif, kSvg };

bool StartsWith(const std::string& bytes, const char* magic, size_t n) {
  return bytes.size() >= n && std::memcmp(bytes.data(), magic, n) == 0;
}

// The format the first bytes announce. Only these formats are handed to a
// decoder: the other loaders gdk-pixbuf may carry never see page bytes.
Format Sniff(const std::string& bytes) {
  if (StartsWith(bytes, "\x89PNG\r\n\x1a\n", 8))
    return Format::kPng;
  if (StartsWith(bytes, "\xff\xd8\xff", 3))
    return Format::kJpeg;
  if (StartsWith(bytes, "GIF87a", 6) || StartsWith(bytes, "GIF89a", 6))
    return Format::kGif;
  // SVG is XML text: a tag after an optional byte order mark and space.
  size_t i = StartsWith(bytes, "\xef\xbb\xbf", 3) ? 3 : 0;
  while (i < bytes.size() && bytes[i] && std::strchr(" \t\r\n", bytes[i]))
    ++i;
  if (i < bytes.size() && bytes[i] == '<' &&
      bytes.find("<svg", i) != std::string::npos)
    return Format::kSvg;
  return Format::kUnknown;
}

bool SizeAllowed(int64_t w, int64_t h) {
  return w > 0 && h > 0 && w <= kMaxImageSide && h <= kMaxImageSide &&
         w * h <= kMaxImagePixels;
}

// Refuses a picture whose header announces more than the caps allow: the
// decoders stop on a zero size before they allocate the pixels.
void OnSizePrepared(GdkPixbufLoader* loader, int w, int h, gpointer) {
  if (!SizeAllowed(w, h))
    gdk_pixbuf_loader_set_size(loader, 0, 0);
}

// Copies a pixbuf (RGB or RGBA, straight alpha) into a cairo surface
// (native-endian ARGB, premultiplied).
cairo_surface_t* SurfaceFromPixbuf(GdkPixbuf* pixbuf) {
  const int w = gdk_pixbuf_get_width(pixbuf);
  const int h = gdk_pixbuf_get_height(pixbuf);
  const int channels = gdk_pixbuf_get_n_channels(pixbuf);
  if (!SizeAllowed(w, h) || gdk_pixbuf_get_bits_per_sample(pixbuf) != 8 ||
      (channels != 3 && channels != 4) ||
      gdk_pixbuf_get_colorspace(pixbuf) != GDK_COLORSPACE_RGB)
    return nullptr;
  const bool alpha = gdk_pixbuf_get_has_alpha(pixbuf) && channels == 4;
  cairo_surface_t* surface =
      cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
  if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(surface);
    return nullptr;
  }
  cairo_surface_flush(surface);
  const guchar* from = gdk_pixbuf_read_pixels(pixbuf);
  const int from_stride = gdk_pixbuf_get_rowstride(pixbuf);
  unsigned char* to = cairo_image_surface_get_data(surface);
  const int to_stride = cairo_image_surface_get_stride(surface);
  for (int y = 0; y < h; ++y) {
    const guchar* in = from + static_cast<size_t>(y) * from_stride;
    auto* out =
        reinterpret_cast<uint32_t*>(to + static_cast<size_t>(y) * to_stride);
    for (int x = 0; x < w; ++x, in += channels) {
      const uint32_t a = alpha ? in[3] : 255;
      auto premultiply = [a](uint32_t c) { return (c * a + 127) / 255; };
      out[x] = a << 24 | premultiply(in[0]) << 16 | premultiply(in[1]) << 8 |
               premultiply(in[2]);
    }
  }
  cairo_surface_mark_dirty(surface);
  return surface;
}

cairo_surface_t* DecodeRaster(const std::string& bytes, Format format) {
  const char* type = format == Format::kPng    ? "png"
                     : format == Format::kJpeg ? "jpeg"
                                               : "gif";
  GdkPixbufLoader* loader = gdk_pixbuf_loader_new_with_type(type, nullptr);
  if (!loader)
    return nullptr;
  g_signal_connect(loader, "size-prepared", G_CALLBACK(OnSizePrepared),
                   nullptr);
  const bool written =
      gdk_pixbuf_loader_write(loader,
                              reinterpret_cast<const guchar*>(bytes.data()),
                              bytes.size(), nullptr) != FALSE;
  // Closing reports a truncated or corrupt file; a picture whose rows
  // all arrived is shown even so.
  gdk_pixbuf_loader_close(loader, nullptr);
  // A GIF's first frame is the animation's static image.
  GdkPixbuf* pixbuf = written ? gdk_pixbuf_loader_get_pixbuf(loader) : nullptr;
  cairo_surface_t* surface = pixbuf ? SurfaceFromPixbuf(pixbuf) : nullptr;
  g_object_unref(loader);
  return surface;
}

// A length of an SVG's own size in CSS pixels; 0 for none or a relative one.
double SvgLengthPixels(gboolean has, const RsvgLength& length) {
  if (!has)
    return 0;
  switch (length.unit) {
    case RSVG_UNIT_PX:
      return length.length;
    case RSVG_UNIT_IN:
      return length.length * 96;
    case RSVG_UNIT_CM:
      return length.length * 96 / 2.54;
    case RSVG_UNIT_MM:
      return length.length * 96 / 25.4;
    case RSVG_UNIT_PT:
      return length.length * 96 / 72;
    case RSVG_UNIT_PC:
      return length.length * 96 / 6;
    default:
      return 0;
  }
}

}  // namespace

std::unique_ptr<PageImage> PageImage::Decode(const std::string& bytes) {
  if (bytes.empty() || bytes.size() > kMaxImageFileBytes)
    return nullptr;
  const Format format = Sniff(bytes);
  if (format == Format::kUnknown)
    return nullptr;
  std::unique_ptr<PageImage> image(new PageImage);
  if (format != Format::kSvg) {
    image->surface_ = DecodeRaster(bytes, format);
    if (!image->surface_)
      return nullptr;
    image->width_ = cairo_image_surface_get_width(image->surface_);
    image->height_ = cairo_image_surface_get_height(image->surface_);
    return image;
  }
  // No base file: the document cannot pull in other files or URLs.
  RsvgHandle* handle = rsvg_handle_new_from_data(
      reinterpret_cast<const guint8*>(bytes.data()), bytes.size(), nullptr);
  if (!handle)
    return nullptr;
  image->svg_ = handle;
  gboolean has_width = FALSE, has_height = FALSE, has_box = FALSE;
  RsvgLength width{}, height{};
  RsvgRectangle box{};
  rsvg_handle_get_intrinsic_dimensions(handle, &has_width, &width, &has_height,
                                       &height, &has_box, &box);
  double w = SvgLengthPixels(has_width, width);
  double h = SvgLengthPixels(has_height, height);
  const bool box_usable = has_box && box.width > 0 && box.height > 0;
  if (w <= 0 && h <= 0 && box_usable) {
    w = box.width;
    h = box.height;
  } else if (w <= 0 && box_usable) {
    w = h * box.width / box.height;
  } else if (h <= 0 && box_usable) {
    h = w * box.height / box.width;
  }
  if (!(w > 0))
    w = kDefaultSvgWidth;
  if (!(h > 0))
    h = kDefaultSvgHeight;
  if (!std::isfinite(w) || !std::isfinite(h) || w > kMaxImageSide ||
      h > kMaxImageSide)
    return nullptr;
  image->width_ = std::max(1, static_cast<int>(std::lround(w)));
  image->height_ = std::max(1, static_cast<int>(std::lround(h)));
  return image;
}

std::unique_ptr<PageImage> PageImage::DecodeFile(const std::string& path) {
  FILE* file = std::fopen(path.c_str(), "rb");
  if (!file)
    return nullptr;
  std::string bytes;
  char chunk[16384];
  size_t n = 0;
  while ((n = std::fread(chunk, 1, sizeof chunk, file)) > 0) {
    bytes.append(chunk, n);
    if (bytes.size() > kMaxImageFileBytes)
      break;
  }
  std::fclose(file);
  return Decode(bytes);
}

PageImage::~PageImage() {
  if (surface_)
    cairo_surface_destroy(surface_);
  if (svg_)
    g_object_unref(svg_);
}

cairo_surface_t* PageImage::Rasterize(int w, int h) const {
  if (!svg_ || w <= 0 || h <= 0 ||
      static_cast<int64_t>(w) * h > kMaxSvgTilePixels)
    return nullptr;
  cairo_surface_t* tile = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
  cairo_t* cr = cairo_create(tile);
  const RsvgRectangle viewport{0, 0, static_cast<double>(w),
                               static_cast<double>(h)};
  rsvg_handle_render_document(svg_, cr, &viewport, nullptr);
  cairo_destroy(cr);
  if (cairo_surface_status(tile) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(tile);
    return nullptr;
  }
  return tile;
}

void PageImage::Draw(cairo_t* cr,
                     double x,
                     double y,
                     double w,
                     double h,
                     bool repeat_x,
                     bool repeat_y) const {
  if (!cr || !(w > 0) || !(h > 0))
    return;
  cairo_save(cr);
  if (svg_ && !repeat_x && !repeat_y) {
    // Vectors: sharp at any size and device scale.
    const RsvgRectangle viewport{x, y, w, h};
    rsvg_handle_render_document(svg_, cr, &viewport, nullptr);
    cairo_restore(cr);
    return;
  }
  // A tile of the picture at the size shown: an SVG is rasterized at the
  // device pixels the tile covers.
  cairo_surface_t* tile =
      surface_ ? cairo_surface_reference(surface_) : nullptr;
  double tile_w = width_, tile_h = height_;
  if (svg_) {
    double dx = w, dy = h;
    cairo_user_to_device_distance(cr, &dx, &dy);
    tile = Rasterize(static_cast<int>(std::ceil(std::fabs(dx))),
                     static_cast<int>(std::ceil(std::fabs(dy))));
    if (tile) {
      tile_w = cairo_image_surface_get_width(tile);
      tile_h = cairo_image_surface_get_height(tile);
    }
  }
  if (!tile) {
    cairo_restore(cr);
    return;
  }
  if (!repeat_x || !repeat_y) {
    // Along an axis that does not repeat only the one tile shows.
    double cx1, cy1, cx2, cy2;
    cairo_clip_extents(cr, &cx1, &cy1, &cx2, &cy2);
    cairo_rectangle(cr, repeat_x ? cx1 : x, repeat_y ? cy1 : y,
                    repeat_x ? cx2 - cx1 : w, repeat_y ? cy2 - cy1 : h);
    cairo_clip(cr);
  }
  cairo_translate(cr, x, y);
  cairo_scale(cr, w / tile_w, h / tile_h);
  cairo_set_source_surface(cr, tile, 0, 0);
  cairo_pattern_set_extend(cairo_get_source(cr), repeat_x || repeat_y
                                                     ? CAIRO_EXTEND_REPEAT
                                                     : CAIRO_EXTEND_PAD);
  cairo_paint(cr);
  cairo_surface_destroy(tile);
  cairo_restore(cr);
}

}  // namespace cef_runtime
