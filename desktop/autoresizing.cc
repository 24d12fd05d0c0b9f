#include "desktop/autoresizing.h"

namespace desktop {

namespace {

// Distributes |delta| over the flexible parts of one axis; returns the new
// origin and length through the references.
void ResizeAxis(double* origin,
                double* length,
                double delta,
                bool min_flexible,
                bool size_flexible,
                bool max_flexible) {
  int parts =
      (min_flexible ? 1 : 0) + (size_flexible ? 1 : 0) + (max_flexible ? 1 : 0);
  if (parts == 0 || delta == 0)
    return;
  double share = delta / parts;
  if (min_flexible)
    *origin += share;
  if (size_flexible)
    *length += share;
  if (*length < 0)
    *length = 0;
}

}  // namespace

Rect AutoresizedFrame(const Rect& frame,
                      uint32_t mask,
                      const Size& old_size,
                      const Size& new_size) {
  Rect r = frame;
  ResizeAxis(&r.origin.x, &r.size.width, new_size.width - old_size.width,
             mask & 1, mask & 2, mask & 4);
  ResizeAxis(&r.origin.y, &r.size.height, new_size.height - old_size.height,
             mask & 8, mask & 16, mask & 32);
  return r;
}

}  // namespace desktop
