// The window's picture composed in memory, for presenting it without a GPU:
// the page (OnPaint's 32-bit BGRA buffers, rows top to bottom) at the top
// left of a frame the window system reads, the background elsewhere, and
// translucent fills (the desktop views drawn over the page) blended on top.
// A page that fills the frame with nothing over it is copied straight into
// the frame (one copy); otherwise a private copy of the page is kept and
// the frame is recomposed from it where anything changed.

#ifndef QOR_DESKTOP_APPKIT_SOFTWARE_PAGE_FRAME_H_
#define QOR_DESKTOP_APPKIT_SOFTWARE_PAGE_FRAME_H_

#include <cstdint>
#include <vector>

#include "desktop/appkit/pixel_rect.h"

namespace desktop {
namespace appkit {

// A rectangle filled with one colour (0..1 components, not premultiplied)
// over what is below it, in frame pixels (origin top left).
struct PixelFill {
  PixelRect rect;
  double red = 0;
  double green = 0;
  double blue = 0;
  double alpha = 1;
};

class SoftwarePageFrame {
 public:
  // |background| is the 0xAARRGGBB colour of the frame outside the page.
  explicit SoftwarePageFrame(uint32_t background) : background_(background) {}
  SoftwarePageFrame(const SoftwarePageFrame&) = delete;
  SoftwarePageFrame& operator=(const SoftwarePageFrame&) = delete;

  // The frame to compose into from now on: |width| x |height| pixels of
  // 32-bit BGRA, |stride| pixels per row. The next Compose redraws all of
  // it. Null detaches the frame (before its memory goes); the page is kept.
  void AttachFrame(uint32_t* pixels, int width, int height, int stride);

  // Takes the parts of |bgra| (|width| x |height|) that |dirty| names
  // (clipped; empty: all of it); a new size takes the whole buffer. Ignored
  // for a null buffer or an empty size.
  void TakePage(const void* bgra,
                int width,
                int height,
                const std::vector<PixelRect>& dirty);

  // Brings the frame up to date with the page and |fills| (drawn in order)
  // and returns the frame rectangles that changed since the last call
  // (empty: nothing to show). Nothing without a frame.
  std::vector<PixelRect> Compose(const std::vector<PixelFill>& fills);

  // Whether the next Compose has anything to show.
  bool HasChanges() const { return !pending_.empty(); }
  // Makes the next Compose redraw and return the whole frame.
  void InvalidateFrame();

  int page_width() const { return page_width_; }
  int page_height() const { return page_height_; }

 private:
  // The page goes straight into the frame: it covers the frame exactly
  // and nothing is drawn over it.
  bool CanWriteFrameDirectly(const std::vector<PixelFill>& fills) const;
  // Copies the page out of the frame into the private copy (when the frame
  // holds it) before the frame stops holding it.
  void RetainPage();
  void ComposeRect(const PixelRect& rect, const std::vector<PixelFill>& fills);

  const uint32_t background_;
  uint32_t* frame_ = nullptr;
  int frame_width_ = 0;
  int frame_height_ = 0;
  int frame_stride_ = 0;
  // The page: in |page_| when |retained_|, else only in the frame.
  std::vector<uint32_t> page_;
  bool retained_ = true;
  int page_width_ = 0;
  int page_height_ = 0;
  // Frame rectangles changed since the last Compose, and the fills it drew.
  std::vector<PixelRect> pending_;
  std::vector<PixelFill> drawn_fills_;
};

}  // namespace appkit
}  // namespace desktop

#endif  // QOR_DESKTOP_APPKIT_SOFTWARE_PAGE_FRAME_H_
