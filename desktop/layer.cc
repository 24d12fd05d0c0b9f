/*
 * Recomputes a layer's frame from its current frame, so successive host resizes build on one
 * another.
 */
#include "desktop/layer.h"

#include "desktop/autoresizing.h"

namespace desktop {

void Layer::resizeWithOldSuperlayerSize(const Size& old_size,
                                        const Size& new_size) {
  frame_ = AutoresizedFrame(frame_, autoresizing_mask_, old_size, new_size);
}

}  // namespace desktop
