// A graphics context that records fills instead of drawing them.

#ifndef QOR_DESKTOP_HEADLESS_RECORDING_GRAPHICS_CONTEXT_H_
#define QOR_DESKTOP_HEADLESS_RECORDING_GRAPHICS_CONTEXT_H_

#include <vector>

#include "desktop/graphics_context.h"

namespace desktop {
namespace headless {

// Keeps a list of the rectangles that views fill, each tagged with the view last announced through
// willDrawView, so that call has to come before the view's own fills. Fills made before any
// announcement carry a null view.
class RecordingGraphicsContext : public GraphicsContext {
 public:
  struct Fill {
    const View* view;
    Rect rect;
    Color color;
  };

  void willDrawView(const View* view) override { current_view_ = view; }
  void fillRect(const Rect& rect, const Color& color) override {
    fills_.push_back(Fill{current_view_, rect, color});
  }

  const std::vector<Fill>& fills() const { return fills_; }
  // The current view is kept, so later fills are still attributed to it.
  void clear() { fills_.clear(); }

 private:
  const View* current_view_ = nullptr;
  std::vector<Fill> fills_;
};

}  // namespace headless
}  // namespace desktop

#endif  // QOR_DESKTOP_HEADLESS_RECORDING_GRAPHICS_CONTEXT_H_
