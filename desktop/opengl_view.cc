/*
 * Checks a zero-terminated attribute list and turns it into a pixel format, which a view then
 * owns.
 */
#include "desktop/opengl_view.h"

#include <utility>

namespace desktop {

// static
std::unique_ptr<OpenGLPixelFormat> OpenGLPixelFormat::initWithAttributes(
    const std::vector<OpenGLPixelFormatAttribute>& attributes) {
  std::vector<OpenGLPixelFormatAttribute> parsed;
  for (size_t i = 0; i < attributes.size(); ++i) {
    OpenGLPixelFormatAttribute a = attributes[i];
    switch (a) {
      // Entries after the terminator are ignored.
      case 0:
        return std::unique_ptr<OpenGLPixelFormat>(
            new OpenGLPixelFormat(std::move(parsed)));
      case NSOpenGLPFADoubleBuffer:
      case NSOpenGLPFAWindow:
        parsed.push_back(a);
        break;
      case NSOpenGLPFADepthSize:
        if (i + 1 >= attributes.size())
          return nullptr;
        parsed.push_back(a);
        // Taking the value here keeps it from being read as an attribute: {12, 24, 0} stores {12,
        // 24}, while {12, 0} uses up the 0 as the depth and fails as unterminated.
        parsed.push_back(attributes[++i]);
        break;
      default:
        return nullptr;
    }
  }
  return nullptr;  // not terminated
}

OpenGLView::OpenGLView(const Rect& frame,
                       std::unique_ptr<OpenGLPixelFormat> format)
    : View(frame), pixel_format_(std::move(format)) {}

}  // namespace desktop
