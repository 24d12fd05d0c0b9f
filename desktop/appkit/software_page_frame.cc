/*
 * Builds the window's picture from page, background and fills, and tracks which frame rectangles
 * changed. TakePage stores page pixels and queues their rectangles in pending_; Compose brings the
 * frame up to date and hands that list out. The current page is in page_ while retained_ is true,
 * and otherwise only in the frame, when page_ may be stale. RetainPage therefore has to run before
 * the frame is replaced or a fill is blended into it, and a frame must be detached while its
 * memory is still readable.
 */
#include "desktop/appkit/software_page_frame.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>

namespace desktop {
namespace appkit {

namespace {

// A 0..1 component as 0..255.
uint32_t ToByte(double component) {
  if (!(component > 0))  // NaN too
    return 0;
  if (component >= 1)
    return 255;
  // Rounds to the nearest step: 0.19 gives 48.45 and so 48, and 0.5 gives 127.5 and so 128.
  return static_cast<uint32_t>(std::lround(component * 255));
}

// Copies |count| page pixels into the frame, opaque: the window shows the
// page over nothing, whatever its alpha (as the GL drawing does).
void CopyOpaque(uint32_t* __restrict to,
                const uint32_t* __restrict from,
                size_t count) {
  for (size_t i = 0; i < count; ++i)
    to[i] = from[i] | 0xFF000000u;
}

// |fill| over the pixels of |rows| (|stride| pixels apart) inside |area|.
void BlendFill(uint32_t* rows,
               int stride,
               const PixelRect& area,
               const PixelFill& fill) {
  // The area must already lie inside the frame, as no bounds are checked here.
  const uint32_t alpha = ToByte(fill.alpha);
  if (alpha == 0)
    return;
  const uint32_t red = ToByte(fill.red);
  const uint32_t green = ToByte(fill.green);
  const uint32_t blue = ToByte(fill.blue);
  const uint32_t keep = 255 - alpha;
  for (int y = area.y; y < area.y + area.height; ++y) {
    uint32_t* pixel = rows + static_cast<size_t>(y) * stride + area.x;
    for (int i = 0; i < area.width; ++i, ++pixel) {
      const uint32_t below = *pixel;
      const auto mix = [&](uint32_t over, int shift) {
        const uint32_t under = (below >> shift) & 0xFF;
        // Adding 127 rounds the division to nearest. White at alpha 128 over 48 gives (32640 +
        // 6096 + 127) / 255 = 152. The two weights add up to 255, so a result stays within its
        // byte and cannot spill into the next channel.
        return ((over * alpha + under * keep + 127) / 255) << shift;
      };
      *pixel = 0xFF000000u | mix(red, 16) | mix(green, 8) | mix(blue, 0);
    }
  }
}

// The part of |a| inside |b| (possibly empty).
PixelRect Intersect(const PixelRect& a, const PixelRect& b) {
  const int left = std::max(a.x, b.x);
  const int top = std::max(a.y, b.y);
  const int right = std::min(a.x + a.width, b.x + b.width);
  const int bottom = std::min(a.y + a.height, b.y + b.height);
  if (right <= left || bottom <= top)
    return PixelRect{};
  return PixelRect{left, top, right - left, bottom - top};
}

// Order counts, since translucent fills blend differently in another order; lists of different
// lengths are unequal.
bool SameFills(const std::vector<PixelFill>& a,
               const std::vector<PixelFill>& b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                    [](const PixelFill& x, const PixelFill& y) {
                      return x.rect == y.rect && x.red == y.red &&
                             x.green == y.green && x.blue == y.blue &&
                             x.alpha == y.alpha;
                    });
}

}  // namespace

void SoftwarePageFrame::AttachFrame(uint32_t* pixels,
                                    int width,
                                    int height,
                                    int stride) {
  // Comes first because the old frame may hold the only copy of the page, and the fields
  // describing that frame are about to change.
  RetainPage();
  if (!pixels || width <= 0 || height <= 0 || stride < width) {
    frame_ = nullptr;
    frame_width_ = frame_height_ = frame_stride_ = 0;
    pending_.clear();
    return;
  }
  frame_ = pixels;
  frame_width_ = width;
  frame_height_ = height;
  frame_stride_ = stride;
  InvalidateFrame();
}

void SoftwarePageFrame::InvalidateFrame() {
  // Replaces whatever was queued, since the whole frame includes it.
  pending_.assign(1, PixelRect{0, 0, frame_width_, frame_height_});
  if (!frame_)
    pending_.clear();
}

bool SoftwarePageFrame::CanWriteFrameDirectly(
    const std::vector<PixelFill>& fills) const {
  return frame_ && fills.empty() && page_width_ == frame_width_ &&
         page_height_ == frame_height_;
}

// Reading the frame is valid here because retained_ is false only while a frame is attached whose
// size equals the page's. Rows are copied singly, as the frame's stride may be wider than the
// page.
void SoftwarePageFrame::RetainPage() {
  if (retained_)
    return;
  // The frame holds exactly the page (see CanWriteFrameDirectly).
  page_.resize(static_cast<size_t>(page_width_) * page_height_);
  for (int y = 0; y < page_height_; ++y) {
    std::memcpy(page_.data() + static_cast<size_t>(y) * page_width_,
                frame_ + static_cast<size_t>(y) * frame_stride_,
                static_cast<size_t>(page_width_) * 4);
  }
  retained_ = true;
}

void SoftwarePageFrame::TakePage(const void* bgra,
                                 int width,
                                 int height,
                                 const std::vector<PixelRect>& dirty) {
  if (!bgra || width <= 0 || height <= 0)
    return;
  const bool resized = width != page_width_ || height != page_height_;
  const std::vector<PixelRect> rects =
      ClipToBuffer(resized ? std::vector<PixelRect>() : dirty, width, height);
  // The old page needs no rescue through RetainPage, because the whole new buffer is taken below.
  // The new size has to be stored before CanWriteFrameDirectly compares it with the frame's.
  if (resized) {
    page_width_ = width;
    page_height_ = height;
    // The page is only in the frame while it covers it exactly.
    retained_ = !CanWriteFrameDirectly(drawn_fills_);
    if (retained_)
      page_.resize(static_cast<size_t>(width) * height);
    // The background shows where the old page was larger.
    InvalidateFrame();
  }
  const uint32_t* source = static_cast<const uint32_t*>(bgra);
  for (const PixelRect& r : rects) {
    for (int y = r.y; y < r.y + r.height; ++y) {
      const uint32_t* from = source + static_cast<size_t>(y) * width + r.x;
      if (retained_) {
        std::memcpy(page_.data() + static_cast<size_t>(y) * width + r.x, from,
                    static_cast<size_t>(r.width) * 4);
      } else {
        CopyOpaque(frame_ + static_cast<size_t>(y) * frame_stride_ + r.x, from,
                   static_cast<size_t>(r.width));
      }
    }
    // After a resize InvalidateFrame has already queued the whole frame. Page and frame share
    // their top left corner, so page rectangles serve as frame rectangles; those reaching past a
    // smaller frame are clipped in Compose.
    if (!resized)
      pending_.push_back(r);
  }
}

// Rebuilds the rectangle from the page and background before blending, so overlapping rectangles
// in one Compose do not apply a translucent fill twice. The rectangle must already be clipped to
// the frame.
void SoftwarePageFrame::ComposeRect(const PixelRect& rect,
                                    const std::vector<PixelFill>& fills) {
  const PixelRect page_part =
      Intersect(rect, PixelRect{0, 0, page_width_, page_height_});
  for (int y = rect.y; y < rect.y + rect.height; ++y) {
    uint32_t* row = frame_ + static_cast<size_t>(y) * frame_stride_;
    const bool in_page = page_part.width > 0 && y >= page_part.y &&
                         y < page_part.y + page_part.height;
    if (!in_page) {
      std::fill(row + rect.x, row + rect.x + rect.width, background_);
      continue;
    }
    std::fill(row + rect.x, row + page_part.x, background_);
    CopyOpaque(
        row + page_part.x,
        page_.data() + static_cast<size_t>(y) * page_width_ + page_part.x,
        static_cast<size_t>(page_part.width));
    // For a rectangle at x 50, 20 wide, over a page 60 wide, ten page pixels are copied and the
    // background covers 60 to 70.
    std::fill(row + page_part.x + page_part.width, row + rect.x + rect.width,
              background_);
  }
  for (const PixelFill& fill : fills) {
    const PixelRect area = Intersect(rect, fill.rect);
    if (area.width > 0)
      BlendFill(frame_, frame_stride_, area, fill);
  }
}

std::vector<PixelRect> SoftwarePageFrame::Compose(
    const std::vector<PixelFill>& fills) {
  if (!frame_)
    return {};
  // Fills are about to cover a page that exists only in the frame, so it is saved before
  // ComposeRect blends over it.
  if (!retained_ && !CanWriteFrameDirectly(fills))
    RetainPage();
  // Otherwise TakePage has already written the pixels into the frame, and the queued rectangles
  // only need reporting.
  if (retained_) {
    if (!SameFills(fills, drawn_fills_)) {
      // Where the old fills were and where the new ones go.
      for (const PixelFill& fill : drawn_fills_)
        pending_.push_back(fill.rect);
      for (const PixelFill& fill : fills)
        pending_.push_back(fill.rect);
    }
    // (An empty list would stand for the whole frame.)
    if (!pending_.empty())
      pending_ = ClipToBuffer(pending_, frame_width_, frame_height_);
    for (const PixelRect& r : pending_)
      ComposeRect(r, fills);
    drawn_fills_ = fills;
    // Every frame pixel is now the composed page: with nothing over a page
    // of the frame's size, the frame alone holds it from here on.
    if (CanWriteFrameDirectly(fills))
      retained_ = false;
  }
  std::vector<PixelRect> changed;
  // Leaves pending_ empty, so HasChanges is false until something new is queued.
  changed.swap(pending_);
  return changed;
}

}  // namespace appkit
}  // namespace desktop
