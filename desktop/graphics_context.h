// The drawing surface a view paints into while it draws: the current
// graphics context, reached through UiServices.

#ifndef QOR_DESKTOP_GRAPHICS_CONTEXT_H_
#define QOR_DESKTOP_GRAPHICS_CONTEXT_H_

#include "desktop/geometry.h"

namespace desktop {

class View;

class GraphicsContext {
 public:
  virtual ~GraphicsContext() = default;
  // Called before |view| draws; later fills are in its coordinates.
  virtual void willDrawView(const View* view) = 0;
  // Fills |rect| (in the drawing view's coordinates) with |color|.
  virtual void fillRect(const Rect& rect, const Color& color) = 0;
};

}  // namespace desktop

#endif  // QOR_DESKTOP_GRAPHICS_CONTEXT_H_
