/*
 * Keeps the page in one OpenGL texture and draws it as a single quad. Upload creates or resizes
 * the texture and sends pixels, Draw shows whatever was last uploaded, and Release returns the
 * object to its empty state. The texture name and size are the only state shared between them.
 */
#include "desktop/appkit/gl_page_texture.h"

#ifdef __APPLE__
#include <OpenGL/gl.h>
#else
#include <GL/gl.h>
#endif

namespace desktop {
namespace appkit {

// Deletes no texture: Release has to run first, while the context is still current.
GLPageTexture::~GLPageTexture() = default;

void GLPageTexture::Upload(const void* bgra,
                           int width,
                           int height,
                           const std::vector<PixelRect>& dirty) {
  if (!bgra || width <= 0 || height <= 0)
    return;
  std::vector<PixelRect> rects = dirty;
  if (!texture_) {
    glGenTextures(1, &texture_);
    glBindTexture(GL_TEXTURE_2D, texture_);
    // 1:1 drawing: nearest sampling is exact and the cheapest.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  } else {
    glBindTexture(GL_TEXTURE_2D, texture_);
  }
  // Also true for a fresh texture, whose recorded size is 0 x 0. Clearing the list makes the loop
  // below send the whole buffer, since the new storage has undefined contents.
  if (width != width_ || height != height_) {
    // Storage only; the whole buffer follows.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_BGRA,
                 GL_UNSIGNED_INT_8_8_8_8_REV, nullptr);
    width_ = width;
    height_ = height;
    rects.clear();
  }
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  // Lets GL find a rectangle inside the full buffer without copying it out. With width 800 and a
  // rectangle at (10, 20), reading starts at pixel 20 * 800 + 10 = 16010.
  glPixelStorei(GL_UNPACK_ROW_LENGTH, width);
  for (const PixelRect& r : ClipToBuffer(rects, width, height)) {
    glPixelStorei(GL_UNPACK_SKIP_PIXELS, r.x);
    glPixelStorei(GL_UNPACK_SKIP_ROWS, r.y);
    // Texture row 0 is the buffer's row 0 (the top of the page).
    glTexSubImage2D(GL_TEXTURE_2D, 0, r.x, r.y, r.width, r.height, GL_BGRA,
                    GL_UNSIGNED_INT_8_8_8_8_REV, bgra);
  }
  // Unpack settings belong to the context, so leftovers would skew later uploads by other code.
  glPixelStorei(GL_UNPACK_SKIP_PIXELS, 0);
  glPixelStorei(GL_UNPACK_SKIP_ROWS, 0);
  glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
}

void GLPageTexture::Draw(int view_width,
                         int view_height,
                         const float background[4]) {
  glViewport(0, 0, view_width, view_height);
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  glOrtho(0, view_width, 0, view_height, -1, 1);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_BLEND);

  // A page at least as large as the view overwrites every pixel, so the clear can be skipped.
  const bool covers =
      texture_ && width_ >= view_width && height_ >= view_height;
  if (!covers) {
    glClearColor(background[0], background[1], background[2], background[3]);
    glClear(GL_COLOR_BUFFER_BIT);
  }
  if (!texture_)
    return;
  glEnable(GL_TEXTURE_2D);
  glBindTexture(GL_TEXTURE_2D, texture_);
  glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
  // The origin is bottom left, so the page hangs from the top edge: a 580-pixel page in a
  // 600-pixel view spans y 20 to 600. A taller page gets a negative bottom and is clipped there.
  const float top = static_cast<float>(view_height);
  const float bottom = top - static_cast<float>(height_);
  const float right = static_cast<float>(width_);
  glBegin(GL_QUADS);
  glTexCoord2f(0, 1);
  glVertex2f(0, bottom);
  glTexCoord2f(1, 1);
  glVertex2f(right, bottom);
  glTexCoord2f(1, 0);
  glVertex2f(right, top);
  glTexCoord2f(0, 0);
  glVertex2f(0, top);
  glEnd();
  glDisable(GL_TEXTURE_2D);
}

void GLPageTexture::Release() {
  if (texture_)
    glDeleteTextures(1, &texture_);
  // Zeroing the name and size makes the next Upload create and fill a new texture.
  texture_ = 0;
  width_ = 0;
  height_ = 0;
}

}  // namespace appkit
}  // namespace desktop
