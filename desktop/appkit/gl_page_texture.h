// The page as an OpenGL texture: OnPaint buffers (32-bit BGRA, rows top to
// bottom) are uploaded straight into one texture kept for the life of the
// view, only their dirty rectangles, and the texture is drawn as one quad at
// the top left of the view. The GL context must be current for every call.

#ifndef QOR_DESKTOP_APPKIT_GL_PAGE_TEXTURE_H_
#define QOR_DESKTOP_APPKIT_GL_PAGE_TEXTURE_H_

#include <vector>

#include "desktop/appkit/pixel_rect.h"

namespace desktop {
namespace appkit {

class GLPageTexture {
 public:
  GLPageTexture() = default;
  ~GLPageTexture();
  GLPageTexture(const GLPageTexture&) = delete;
  GLPageTexture& operator=(const GLPageTexture&) = delete;

  // Uploads the parts of |bgra| (|width| x |height|) that |dirty| names
  // (clipped to the buffer); a new size reallocates the texture and uploads
  // the whole buffer. Does nothing for a null buffer or an empty size.
  void Upload(const void* bgra,
              int width,
              int height,
              const std::vector<PixelRect>& dirty);

  // Draws the page 1:1 with its top left at the top left of a view of
  // |view_width| x |view_height|, clearing the rest to |background| (RGBA,
  // 0..1). Sets the viewport and projection for window coordinates (origin
  // bottom left), which later fills can use.
  void Draw(int view_width, int view_height, const float background[4]);

  // Releases the texture (before the context goes).
  void Release();

  int width() const { return width_; }
  int height() const { return height_; }

 private:
  unsigned texture_ = 0;
  int width_ = 0;
  int height_ = 0;
};

}  // namespace appkit
}  // namespace desktop

#endif  // QOR_DESKTOP_APPKIT_GL_PAGE_TEXTURE_H_
