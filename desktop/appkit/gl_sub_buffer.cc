/*
 * Looks up the GLX call that copies back-buffer rectangles to the screen, and applies it to the
 * current drawable. Init has to succeed before Present does anything; outside Linux, Init returns
 * false.
 */
#include "desktop/appkit/gl_sub_buffer.h"

#if defined(__linux__)
#include <GL/glx.h>

#include <cstring>
#endif

namespace desktop {
namespace appkit {

bool GLSubBuffer::Init() {
  // Forgets an earlier lookup, so a failed one leaves the copy unavailable.
  copy_ = nullptr;
#if defined(__linux__)
  Display* display = glXGetCurrentDisplay();
  if (!display)
    return false;
  const char* extensions =
      glXQueryExtensionsString(display, DefaultScreen(display));
  // A whole word of the list, not a prefix of a longer name.
  const char kName[] = "GLX_MESA_copy_sub_buffer";
  const size_t length = sizeof(kName) - 1;
  for (const char* at = extensions; at && (at = std::strstr(at, kName));
       at += length) {
    // The start of the list is tested first, so at[-1] is never read before the string. A longer
    // name that merely contains this one fails a test, and the search moves on past it.
    const bool starts = at == extensions || at[-1] == ' ';
    const bool ends = at[length] == ' ' || at[length] == '\0';
    if (starts && ends) {
      copy_ = reinterpret_cast<CopyFunction>(glXGetProcAddress(
          reinterpret_cast<const GLubyte*>("glXCopySubBufferMESA")));
      break;
    }
  }
#endif
  return copy_ != nullptr;
}

void GLSubBuffer::Present(const std::vector<PixelRect>& rects) const {
#if defined(__linux__)
  if (!copy_)
    return;
  Display* display = glXGetCurrentDisplay();
  const GLXDrawable drawable = glXGetCurrentDrawable();
  if (!display || !drawable)
    return;
  for (const PixelRect& r : rects)
    copy_(display, drawable, r.x, r.y, r.width, r.height);
#else
  (void)rects;
#endif
}

}  // namespace appkit
}  // namespace desktop
