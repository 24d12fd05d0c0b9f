// A view whose content an OpenGL context draws, created with a pixel format
// described by an attribute list.

#ifndef QOR_DESKTOP_OPENGL_VIEW_H_
#define QOR_DESKTOP_OPENGL_VIEW_H_

#include <cstdint>
#include <memory>
#include <vector>

#include "desktop/view.h"

namespace desktop {

using OpenGLPixelFormatAttribute = uint32_t;
constexpr OpenGLPixelFormatAttribute NSOpenGLPFADoubleBuffer = 5;
constexpr OpenGLPixelFormatAttribute NSOpenGLPFADepthSize = 12;  // + value
constexpr OpenGLPixelFormatAttribute NSOpenGLPFAWindow = 80;

class OpenGLPixelFormat {
 public:
  // Null when the list is not terminated by 0, names an unknown attribute or
  // lacks the value of one that takes a value.
  static std::unique_ptr<OpenGLPixelFormat> initWithAttributes(
      const std::vector<OpenGLPixelFormatAttribute>& attributes);

  // The attributes without the terminating 0.
  const std::vector<OpenGLPixelFormatAttribute>& attributes() const {
    return attributes_;
  }

 private:
  explicit OpenGLPixelFormat(std::vector<OpenGLPixelFormatAttribute> attrs)
      : attributes_(std::move(attrs)) {}
  std::vector<OpenGLPixelFormatAttribute> attributes_;
};

class OpenGLView : public View {
 public:
  OpenGLView(const Rect& frame, std::unique_ptr<OpenGLPixelFormat> format);

  const OpenGLPixelFormat* pixelFormat() const { return pixel_format_.get(); }
  virtual bool respondsToSetWantsBestResolutionOpenGLSurface() const {
    return true;
  }
  bool wantsBestResolutionOpenGLSurface() const { return best_resolution_; }
  void setWantsBestResolutionOpenGLSurface(bool wants) {
    best_resolution_ = wants;
  }

 private:
  std::unique_ptr<OpenGLPixelFormat> pixel_format_;
  bool best_resolution_ = false;
};

}  // namespace desktop

#endif  // QOR_DESKTOP_OPENGL_VIEW_H_
