// How an AppKit window puts the page on the screen: one implementation per
// way of drawing it (an OpenGL texture, a frame composed in memory and shown
// through X shared memory, or an AppKit bitmap), each taking the renderer's
// OnPaint buffers and drawing them with the window's desktop views (the
// warning overlay) over them. The window picks one when it is made and
// hands every page and redraw to it. Main thread only.

#ifndef QOR_DESKTOP_APPKIT_PAGE_DRAWER_H_
#define QOR_DESKTOP_APPKIT_PAGE_DRAWER_H_

#include <cstdint>
#include <functional>
#include <vector>

#include "desktop/appkit/pixel_rect.h"
#include "desktop/geometry.h"

namespace desktop {
namespace appkit {

// How the page is to be drawn: the fastest way the display offers (through
// X shared memory where its OpenGL renders in software, else as an OpenGL
// texture, else as a bitmap), as an OpenGL texture where a GL pixel format
// can be had (else as a bitmap), or always as a bitmap.
enum class PageDrawing { kFastest, kOpenGLWhereAvailable, kBitmap };

// How a window draws its page (see PageDrawing).
enum class PageDrawingMethod { kOpenGL, kSharedMemory, kBitmap };

// The window's background where the page does not cover it, as GL clears to
// (RGBA, 0..1) and as a frame in memory is filled (0xAARRGGBB).
constexpr float kPageBackground[4] = {0.19f, 0.19f, 0.19f, 1.0f};
constexpr uint32_t kPageBackgroundArgb = 0xFF303030u;

// Draws the window's desktop views into the graphics context made current
// for them (nothing without a content view).
using DesktopViewsPainter = std::function<void()>;

class PageDrawer {
 public:
  virtual ~PageDrawer() = default;

  virtual PageDrawingMethod method() const = 0;

  // Takes the page: |width| x |height| pixels, 32-bit BGRA, rows top to
  // bottom, of which only |dirty| changed (empty: all of it). The buffer
  // need not outlive the call; the caller has checked it is not null and
  // the sizes are positive.
  virtual void TakePage(const void* bgra,
                        int width,
                        int height,
                        const std::vector<PixelRect>& dirty) = 0;
  // Redraws everything now.
  virtual void DisplayAll() = 0;
  // Redraws what TakePage changed.
  virtual void DisplayChanges() = 0;
  // The host view's own drawing pass: |height| is its height, |dirty| the
  // part to draw in its coordinates, into the current AppKit context.
  virtual void DrawInHostView(double height, const Rect& dirty) = 0;
  // After the host view changed size or place in its window.
  virtual void HostViewResized() {}
};

}  // namespace appkit
}  // namespace desktop

#endif  // QOR_DESKTOP_APPKIT_PAGE_DRAWER_H_
