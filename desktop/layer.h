// A backing layer of a view: frame, background colour, opacity and the
// autoresizing mask that keeps it sized to its host when the host resizes.

#ifndef QOR_DESKTOP_LAYER_H_
#define QOR_DESKTOP_LAYER_H_

#include <cstdint>
#include <optional>

#include "desktop/geometry.h"

namespace desktop {

// Autoresizing bits of a layer (same values as a view's).
constexpr uint32_t kCALayerNotSizable = 0;
constexpr uint32_t kCALayerMinXMargin = 1;
constexpr uint32_t kCALayerWidthSizable = 2;
constexpr uint32_t kCALayerMaxXMargin = 4;
constexpr uint32_t kCALayerMinYMargin = 8;
constexpr uint32_t kCALayerHeightSizable = 16;
constexpr uint32_t kCALayerMaxYMargin = 32;

class Layer {
 public:
  Layer() = default;
  virtual ~Layer() = default;

  const Rect& frame() const { return frame_; }
  void setFrame(const Rect& frame) { frame_ = frame; }
  // Unset means transparent.
  const std::optional<Color>& backgroundColor() const {
    return background_color_;
  }
  void setBackgroundColor(const Color& color) { background_color_ = color; }
  uint32_t autoresizingMask() const { return autoresizing_mask_; }
  void setAutoresizingMask(uint32_t mask) { autoresizing_mask_ = mask; }
  bool isOpaque() const { return opaque_; }
  void setOpaque(bool opaque) { opaque_ = opaque; }

  // Adjusts the frame after the host's size changed from |old_size| to
  // |new_size|, by the autoresizing mask.
  void resizeWithOldSuperlayerSize(const Size& old_size, const Size& new_size);

 private:
  Rect frame_;
  std::optional<Color> background_color_;
  uint32_t autoresizing_mask_ = kCALayerNotSizable;
  bool opaque_ = false;
};

}  // namespace desktop

#endif  // QOR_DESKTOP_LAYER_H_
