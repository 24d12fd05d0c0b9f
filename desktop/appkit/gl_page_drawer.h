// The page drawn with OpenGL: a GL view filling the window's host view shows
// the page as a texture (see GLPageTexture) with the desktop views drawn
// over it, and redraws only the rectangles the renderer repainted where the
// drawable can show parts (see GLSubBuffer). The GL view takes no events:
// they stay the host view's. Main thread only.

#ifndef QOR_DESKTOP_APPKIT_GL_PAGE_DRAWER_H_
#define QOR_DESKTOP_APPKIT_GL_PAGE_DRAWER_H_

#include <memory>
#include <vector>

#include "desktop/appkit/gl_page_texture.h"
#include "desktop/appkit/gl_sub_buffer.h"
#include "desktop/appkit/page_drawer.h"

namespace desktop {
namespace appkit {

class GLPageDrawer : public PageDrawer {
 public:
  // A GL view over the whole of |host_view| (an NSView in a window), or
  // null where no GL pixel format can be had (no GLX on the display).
  static std::unique_ptr<GLPageDrawer> Create(void* host_view,
                                              DesktopViewsPainter paint_views);
  ~GLPageDrawer() override;

  GLPageDrawer(const GLPageDrawer&) = delete;
  GLPageDrawer& operator=(const GLPageDrawer&) = delete;

  // Whether the GL renders in software (one of Mesa's rasterisers, which
  // draw a textured frame slower than the X server copies one).
  bool RendersInSoftware() const;
  // Takes the GL view out of the host view before anything was drawn, for
  // a window that draws its page another way.
  void Withdraw();

  // PageDrawer:
  PageDrawingMethod method() const override {
    return PageDrawingMethod::kOpenGL;
  }
  void TakePage(const void* bgra,
                int width,
                int height,
                const std::vector<PixelRect>& dirty) override;
  void DisplayAll() override;
  void DisplayChanges() override;
  void DrawInHostView(double height, const Rect& dirty) override;

  // The GL view's drawing, into its current context of |width| x |height|:
  // everything when |whole|, else only the page rectangles changed since
  // the last draw where the drawable can show parts. True when the caller
  // must swap the buffers to show it.
  bool DrawGL(int width, int height, bool whole);

 private:
  struct Native;
  explicit GLPageDrawer(DesktopViewsPainter paint_views);

  std::unique_ptr<Native> native_;
  DesktopViewsPainter paint_views_;
  GLPageTexture texture_;
  GLSubBuffer sub_buffer_;
  bool sub_buffer_looked_up_ = false;
  // Page rectangles changed since the last draw; whether the back buffer
  // holds a whole frame of the current size.
  std::vector<PixelRect> pending_;
  bool back_buffer_whole_ = false;
  int drawn_width_ = 0;
  int drawn_height_ = 0;
};

}  // namespace appkit
}  // namespace desktop

#endif  // QOR_DESKTOP_APPKIT_GL_PAGE_DRAWER_H_
