// Boxes whose content can scroll: an element whose computed overflow
// (overflow, overflow-x, overflow-y) is hidden, auto or scroll shows its
// content clipped to its padding box and moved by its scroll offset, with a
// scrollbar for scroll (and for auto when the content overflows), and finds
// the element under a point where it is painted. Offsets are read from the
// page's ScrollPositions, not kept in the layout tree. The geometry helpers
// also serve the painter's scroll queries.
#ifndef CEF_RUNTIME_SRC_LAYOUT_SCROLL_BOX_ELEMENT_H_
#define CEF_RUNTIME_SRC_LAYOUT_SCROLL_BOX_ELEMENT_H_

#include <litehtml.h>

#include <memory>
#include <string>

#include "layout/layout_update.h"
#include "layout/scroll_positions.h"

namespace cef_runtime {

// How one axis of a box treats content that does not fit.
enum class OverflowMode { kVisible, kHidden, kAuto, kScroll };

struct BoxOverflow {
  OverflowMode x = OverflowMode::kVisible;
  OverflowMode y = OverflowMode::kVisible;
  // Whether the box clips its content (and so has a scroll position).
  bool clips() const {
    return x != OverflowMode::kVisible || y != OverflowMode::kVisible;
  }
};

// Width of a painted scrollbar, in pixels.
constexpr int kScrollbarThickness = 10;

// The computed overflow of `element`: a visible axis beside a clipped one
// computes to auto, as CSS says.
BoxOverflow OverflowOf(const litehtml::element& element);

// The padding box of `element` in document coordinates (unscrolled).
litehtml::position PaddingBoxOf(const litehtml::element& element);

// The size of what `element` shows when scrolled to its ends: its padding
// box, grown to cover every descendant (boxes that clip count with their
// own border box only).
litehtml::size ScrollSizeOf(const litehtml::element& element);

// ScrollSizeOf, measured once per layout (kept in `positions`).
litehtml::size MeasuredScrollSizeOf(const litehtml::element& element,
                                    const ScrollPositions& positions);

// The offset `element` is painted at: the stored one, kept between 0 and
// the scroll size less the padding box; {0, 0} for boxes that do not clip.
ScrollOffset EffectiveScrollOffset(const litehtml::element& element,
                                   const ScrollPositions& positions);

// The element for `tag_name` with scrolling boxes, or nullptr when the
// engine's own element is to be used.
std::shared_ptr<litehtml::element> CreateScrollBoxElement(
    const std::string& tag_name,
    const std::shared_ptr<litehtml::document>& doc,
    const ScrollPositions* positions);

}  // namespace cef_runtime

#endif  // CEF_RUNTIME_SRC_LAYOUT_SCROLL_BOX_ELEMENT_H_
