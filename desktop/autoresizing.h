// The autoresizing rule shared by views and layers: how a child rectangle
// follows its parent's size change, by a mask of flexible margins and sizes.

#ifndef QOR_DESKTOP_AUTORESIZING_H_
#define QOR_DESKTOP_AUTORESIZING_H_

#include <cstdint>

#include "desktop/geometry.h"

namespace desktop {

// Returns |frame| adjusted for the parent's change from |old_size| to
// |new_size|. The change of each axis is shared evenly among that axis's
// flexible parts (min margin, size, max margin) named in |mask|, with the
// bit values of the view and layer autoresizing constants.
Rect AutoresizedFrame(const Rect& frame,
                      uint32_t mask,
                      const Size& old_size,
                      const Size& new_size);

}  // namespace desktop

#endif  // QOR_DESKTOP_AUTORESIZING_H_
