// Scrolling of one laid-out page: the frame and the boxes whose overflow
// clips their content. Finds what a wheel turn at a point scrolls, reads
// and sets scroll positions as script sees them, and scrolls an element
// into view. Positions live in the page's ScrollPositions; the layout tree
// is only read.
#ifndef CEF_RUNTIME_SRC_LAYOUT_PAGE_SCROLLER_H_
#define CEF_RUNTIME_SRC_LAYOUT_PAGE_SCROLLER_H_

#include <litehtml.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "layout/scroll_positions.h"

namespace cef_runtime {

// What script reads of a scrolled box or the frame.
struct ScrollMetrics {
  int left = 0;
  int top = 0;
  int scroll_width = 0;
  int scroll_height = 0;
  int client_width = 0;
  int client_height = 0;
};

// Where scrollIntoView puts an element along one axis.
enum class ScrollAlign { kStart, kCenter, kEnd, kNearest };

// Returned by Wheel when nothing could move.
constexpr int kNothingScrolled = -2;

class PageScroller {
 public:
  // Finds the element the page gave an index (null for none).
  using Finder = std::function<litehtml::element::ptr(int index)>;

  // `document` laid out for a view of view_width x view_height; `find`
  // (when given) finds elements faster than a search of the tree.
  PageScroller(litehtml::document::ptr document,
               ScrollPositions* positions,
               int view_width,
               int view_height,
               Finder find = nullptr)
      : document_(std::move(document)),
        positions_(positions),
        view_width_(view_width),
        view_height_(view_height),
        find_(std::move(find)) {}

  // The frame's offset kept inside the document.
  ScrollOffset FrameOffset() const;
  // The frame's largest offset.
  ScrollOffset FrameLimit() const;

  // A wheel turn at view point (x, y) (a negative delta scrolls down or
  // right) scrolls the innermost box under the point that can still move
  // that way, else the frame. Returns the index of what moved
  // (kFrameScrollIndex for the frame), or kNothingScrolled.
  int Wheel(int x, int y, int delta_x, int delta_y);

  // The metrics of the element of `index` (kFrameScrollIndex: the frame);
  // false when the layout has no such element.
  bool Metrics(int index, ScrollMetrics* metrics) const;
  // Scrolls the element of `index` (kFrameScrollIndex: the frame) to
  // (left, top), kept inside its content; true when it moved. Boxes that do
  // not clip their content do not scroll.
  bool ScrollTo(int index, int left, int top);
  // Scrolls every box around the element of `index`, then the frame, so
  // that it shows; the indexes of what moved, innermost first.
  std::vector<int> ScrollIntoView(int index,
                                  ScrollAlign block,
                                  ScrollAlign inline_align);

  // The element of `index` in the layout, or null.
  litehtml::element::ptr Find(int index) const;
  // The border box of `element` in view coordinates, moved by the scroll
  // offsets of the frame and of every box around it.
  litehtml::position ViewBoxOf(const litehtml::element& element) const;

 private:
  ScrollOffset LimitOf(const litehtml::element& element) const;
  // Sets a clamped offset; true when it changed.
  bool Store(int index, ScrollOffset offset, ScrollOffset limit);

  litehtml::document::ptr document_;
  ScrollPositions* positions_;
  int view_width_;
  int view_height_;
  Finder find_;
};

}  // namespace cef_runtime

#endif  // CEF_RUNTIME_SRC_LAYOUT_PAGE_SCROLLER_H_
