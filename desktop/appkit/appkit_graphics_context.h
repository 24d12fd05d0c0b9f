// The drawing surface of a desktop view while an AppKit window draws: fills
// go to the current native (or GL) graphics context, in window coordinates,
// or into a list for a frame composed in memory; a view with a coloured
// backing layer gets its layer painted before it draws.

#ifndef QOR_DESKTOP_APPKIT_APPKIT_GRAPHICS_CONTEXT_H_
#define QOR_DESKTOP_APPKIT_APPKIT_GRAPHICS_CONTEXT_H_

#include <vector>

#include "desktop/graphics_context.h"

namespace desktop {
namespace appkit {

class AppKitGraphicsContext : public GraphicsContext {
 public:
  // Where fills go: the current AppKit graphics context, or the current GL
  // context set up for window coordinates (see GLPageTexture::Draw), or a
  // list (see the second constructor).
  enum class Target { kAppKit, kOpenGL, kList };

  // A fill as a kList context records it: window coordinates, drawn over
  // what is below it.
  struct Fill {
    Rect rect;
    Color color;
  };

  explicit AppKitGraphicsContext(Target target = Target::kAppKit)
      : target_(target) {}
  // Appends the fills to |fills| instead of drawing them.
  explicit AppKitGraphicsContext(std::vector<Fill>* fills)
      : target_(Target::kList), fills_(fills) {}

  // The context of the draw in progress, or null.
  static AppKitGraphicsContext* Current();

  // GraphicsContext:
  void willDrawView(const View* view) override;
  void fillRect(const Rect& rect, const Color& color) override;

 private:
  friend class ScopedCurrentContext;
  void Draw(const Rect& rect, const Color& color) const;

  Target target_;
  std::vector<Fill>* fills_ = nullptr;
  const View* view_ = nullptr;
};

// Makes a context current for the lifetime of the object.
class ScopedCurrentContext {
 public:
  explicit ScopedCurrentContext(AppKitGraphicsContext* context);
  ~ScopedCurrentContext();
  ScopedCurrentContext(const ScopedCurrentContext&) = delete;
  ScopedCurrentContext& operator=(const ScopedCurrentContext&) = delete;

 private:
  AppKitGraphicsContext* previous_;
};

}  // namespace appkit
}  // namespace desktop

#endif  // QOR_DESKTOP_APPKIT_APPKIT_GRAPHICS_CONTEXT_H_
